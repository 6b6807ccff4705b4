#pragma once
// Where a friend is playing now, as the backend reports it: connected to a game server or not, in
// which room, at which buy-in and on which server. Read from a connection-status reply, and written
// back to JSON (one record or a list). A record is not changed once read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app_core/foundation/EGameId.h"
#include "rapidjson/document.h"

class UserConnectionStatus {
public:
    using Allocator = rapidjson::Document::AllocatorType;

    UserConnectionStatus() = default;
    // Note the order: the connected flag comes after the two buy-ins.
    UserConnectionStatus(int64_t userId, int64_t roomId, int64_t roomMinBuyIn, int64_t roomMaxBuyIn, bool connected,
                         std::string tcpServerIP, uint32_t tcpServerPort, std::string gameId,
                         EGameVariation gameVariation);
    UserConnectionStatus(const UserConnectionStatus&) = default;
    UserConnectionStatus& operator=(const UserConnectionStatus&) = default;
    bool operator==(const UserConnectionStatus&) const = default;

    // Throws the "rapidjson exception" error for a value that is not an object or a member of the
    // wrong type; a missing member keeps its default.
    static std::shared_ptr<UserConnectionStatus> createFromJsonObject(const rapidjson::Value& value);
    // Adds the nine members to the object.
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const;
    std::string getJsonString() const;
    static std::string getJsonStringForVector(const std::vector<std::shared_ptr<UserConnectionStatus>>& records);

    int64_t userId = -1;
    int64_t roomId = -1;  // -1: in no room
    bool connected = false;
    int64_t roomMinBuyIn = 0;
    int64_t roomMaxBuyIn = 0;
    std::string tcpServerIP;
    uint32_t tcpServerPort = 0;
    std::string gameId;  // the text as received
    EGameVariation gameVariation = EGameVariation::NONE;
};
