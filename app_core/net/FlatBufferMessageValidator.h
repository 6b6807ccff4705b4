#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "app_core/net/RfbMessages.h"

class IGameRoom;

// Checks the form of every frame a client sends before the server acts on it: the payload must be a
// well-formed table of the shape its type needs, and some types are accepted only from a sender who
// sits in a room (room is null otherwise). Stateless: one instance may be shared by every thread.
class FlatBufferMessageValidator {
public:
    virtual bool checkMessageValidityForRoom(IGameRoom* room, const rfbClientToServerMsg& header, char* payload);
    virtual ~FlatBufferMessageValidator() = default;

    // Width in bytes of each field of a table that has no verifier of its own, by field id.
    // Checks the root offset, the table, its vtable and every listed field against the payload's end.
    static bool checkFieldBounds(const char* payload, size_t length, std::initializer_list<int> widths);
    // Runs the generated verifier of a table over exactly the payload (depth 64, at most 1,000,000
    // tables); false for payloads shorter than the 4-byte root offset.
    template <typename Table>
    static bool checkTable(const char* payload, size_t length);
};

// Judges join requests (message 39) once they have been read into a record.
class UserGameChoices;
class BaseUserGameChoicesValidator {
public:
    virtual bool isValid(UserGameChoices* choices);
    virtual ~BaseUserGameChoicesValidator() = default;
};
