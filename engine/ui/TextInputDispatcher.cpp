#include "engine/ui/TextInputDispatcher.h"

#include <SDL.h>

namespace eng::ui {

TextInputDispatcher& TextInputDispatcher::instance() {
    static TextInputDispatcher dispatcher;
    return dispatcher;
}

void TextInputDispatcher::attach(TextInputClient* client) {
    if (m_client == client) return;
    m_client = client;
    if (m_client != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
}

void TextInputDispatcher::detach(TextInputClient* client) {
    if (m_client == nullptr || m_client != client) return;
    m_client = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
}

void TextInputDispatcher::insertText(std::string_view utf8) {
    if (m_client != nullptr && !utf8.empty()) m_client->onTextInsert(utf8);
}

void TextInputDispatcher::deleteBackward() {
    if (m_client != nullptr) m_client->onDeleteBackward();
}

void TextInputDispatcher::returnPressed() {
    if (m_client != nullptr) m_client->onReturnPressed();
}

}  // namespace eng::ui
