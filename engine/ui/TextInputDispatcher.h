#pragma once

#include <string_view>

namespace eng::ui {

// What receives typed text while it holds the keyboard (a text field).
class TextInputClient {
public:
    virtual ~TextInputClient() = default;
    virtual void onTextInsert(std::string_view utf8) = 0;
    virtual void onDeleteBackward() = 0;
    // Return/Enter: the client gives the keyboard up, as the on-screen keyboard's return key does.
    virtual void onReturnPressed() = 0;
};

// The one keyboard of the app: at most one client is attached at a time. The platform layer feeds
// it text and editing keys on the engine thread; tests call the same functions.
class TextInputDispatcher {
public:
    static TextInputDispatcher& instance();

    // A second client takes the keyboard over from the first. Starts desktop text input when video is up.
    void attach(TextInputClient* client);
    // Does nothing unless client is the attached one.
    void detach(TextInputClient* client);
    TextInputClient* attachedClient() const { return m_client; }

    void insertText(std::string_view utf8);
    void deleteBackward();
    void returnPressed();

private:
    TextInputClient* m_client = nullptr;
};

}  // namespace eng::ui
