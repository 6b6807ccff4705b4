#include "engine/ui/TextInputDispatcher.h"

#include <SDL.h>

namespace eng::ui {

TextInputDispatcher& TextInputDispatcher::instance() {
  static TextInputDispatcher dispatcher;
  return dispatcher;
}

void TextInputDispatcher::attach(TextInputClient* client) {
  if (client_ == client) return;
  client_ = client;
  if (client_ != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
}

void TextInputDispatcher::detach(TextInputClient* client) {
  if (client_ == nullptr || client_ != client) return;
  client_ = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
}

void TextInputDispatcher::insertText(std::string_view utf8) {
  if (client_ != nullptr && !utf8.empty()) client_->onTextInsert(utf8);
}

void TextInputDispatcher::deleteBackward() {
  if (client_ != nullptr) client_->onDeleteBackward();
}

void TextInputDispatcher::returnPressed() {
  if (client_ != nullptr) client_->onReturnPressed();
}

}  // namespace eng::ui
