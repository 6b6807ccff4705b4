#pragma once
// The relay stand-in for tests: a loopback WebSocket server whose recorded frames are read back with
// the relay message code itself, so a test asserts on messages, not on text.
#include <memory>
#include <string>
#include <vector>

#include "app_core/online/RelayMessages.h"
#include "support/WebSocketTestServer.h"

class RelayFake : public WebSocketTestServer {
public:
    // The message id of every frame received, in order ("?" for a frame that is not one message).
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& frame : frames()) {
            rapidjson::Document doc;
            doc.Parse(frame.c_str());
            out.push_back(doc.IsObject() && doc.MemberCount() == 1 ? doc.MemberBegin()->name.GetString() : "?");
        }
        return out;
    }

    size_t count(const std::string& id) {
        size_t n = 0;
        for (const auto& each : ids()) n += each == id;
        return n;
    }

    // Every received message of one id, read by its own class.
    template <class Message>
    std::vector<std::unique_ptr<Message>> read(const std::string& id) {
        std::vector<std::unique_ptr<Message>> out;
        for (const auto& frame : frames()) {
            rapidjson::Document doc;
            doc.Parse(frame.c_str());
            if (doc.IsObject() && doc.HasMember(id.c_str()))
                out.push_back(Message::createFromJsonObject(doc[id.c_str()]));
        }
        return out;
    }

    void push(const RelayServer::IMessage& message) { WebSocketTestServer::push(message.getJsonMsgString()); }
    using WebSocketTestServer::push;
};
