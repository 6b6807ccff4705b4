/*
 * Declares a record per player and a record per room that owns them by sid, with the ranks kept in
 * a map of their own. The room base does the counting, ranking and serializing, and leaves two
 * things to a derived class: which kind of user record to create and what happens when the game is
 * over. The Ludo classes fill in both.
 */
#pragma once
// A room's statistics record: who played (bots included), final ranks and a few per-player
// counters. Broadcast as message 54, written as one JSON text per game when the game ends.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <flatbuffers/flatbuffers.h>
#include <rapidjson/document.h>

#include "Classes/model/IRoomStats.h"
#include "app_core/foundation/EGameId.h"

// Forward declarations are enough here because the types are used only through pointers,
// references and offsets. This keeps the generated FlatBuffers header out of every file that
// includes this one.
class ClientInfo;
class ServerConfig;
struct FBSBaseRoomStats;
struct FBSBaseUsersRoomStats;

// How a player left a room.
enum ERoomExitMethod : int {
    GRACEFUL_DISCONNECTION = 0,
    UNGRACEFUL_DISCONNECTION = 1,
    KICKED_LOW_MONEY = 2,
    KICKED_IDLE = 3,
};
std::string ERoomExitMethod_toString(ERoomExitMethod method);
ERoomExitMethod ERoomExitMethod_fromString(const std::string& text);

class BaseUserRoomStats {
public:
    BaseUserRoomStats(long sid, long userId, bool isBot, long roomId);
    // Being virtual, it also makes the type polymorphic, which the room record's dynamic cast to
    // the Ludo record depends on.
    virtual ~BaseUserRoomStats() = default;

    flatbuffers::Offset<FBSBaseUsersRoomStats> serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& fbb) const;
    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    void deserializeFromFlatBuffer(const FBSBaseUsersRoomStats* table);
    void getJsonObject(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const;

    // The key of this record in the room's userStats; the two must agree.
    int64_t sid;
    int64_t userId;
    bool isBot;
    int64_t roomId;
    // -1 until a rank is set.
    int64_t rank = -1;
    // The eight numbers have no meaning at this level: a derived class assigns it, and -1 marks
    // one that was not set.
    int64_t num1 = -1;
    int64_t num2 = -1;
    int64_t num3 = -1;
    int64_t num4 = -1;
    int64_t num5 = -1;
    int64_t num6 = -1;
    int64_t num7 = -1;
    int64_t num8 = -1;
};

// Ludo's counters: num1 coins won, num2 gems won, num3 killing moves, num4 pieces home.
class LudoUserRoomStats : public BaseUserRoomStats {
public:
    LudoUserRoomStats(long sid, long userId, bool isBot, long roomId);
};

class BaseRoomStats : public IRoomStats {
public:
    using UserMap = std::map<int64_t, std::shared_ptr<BaseUserRoomStats>>;

    BaseRoomStats(EGameId gameId, long roomId, long minBuyIn, long maxBuyIn);
    ~BaseRoomStats() override = default;

    // Called for each join and for each entry read from a buffer. Its result is used without a
    // null check, so an override must return a record.
    virtual std::shared_ptr<BaseUserRoomStats> createUserRoomStats(long sid, long userId, bool isBot, long roomId) = 0;
    virtual void onGameOver() = 0;

    void addStatsForClient(const std::shared_ptr<ClientInfo>& client);
    void onUserExit(const std::shared_ptr<ClientInfo>& client, ERoomExitMethod method);
    std::shared_ptr<BaseUserRoomStats> getUsersRoomStats(long sid) const;
    // The map is a copy, so adding or removing entries doesn't affect the room, but its pointers
    // lead to the live records.
    UserMap getUsersRoomStatsMap() const { return userStats; }
    // Counts stored entries, including a rank of 0 and a rank whose sid has no user record.
    size_t getNumRanksAssigned() const { return ranks.size(); }

    // IRoomStats
    int getRankForSID(long sid) const override;
    void assignRankFromTop(long sid) override;
    void assignRankFromBottom(long sid, int count) override;
    void updateLudoKillAndHomeStats(long sid, bool killedThisMove, long piecesHome) override;

    void setRankForSID(long sid, int rank);

    flatbuffers::Offset<FBSBaseRoomStats> serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& fbb) const;
    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    void deserializeFromFlatBuffer(const FBSBaseRoomStats* table);

    void getJsonObject(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator, bool withBots) const;
    std::string getJsonString(bool withBots) const;

    EGameId gameId;
    int64_t roomId;
    int64_t minBuyIn;
    int64_t maxBuyIn;
    int64_t numUsersJoined = 0;
    int64_t numBotsJoined = 0;
    // Kept in memory only: neither the FlatBuffer nor the JSON carries it.
    std::map<ERoomExitMethod, int64_t> exitCounts;
    UserMap userStats;
    // By sid, and the source the rank searches look through. Change it through setRankForSID,
    // which also updates the user's record.
    std::map<int64_t, int> ranks;
    bool isPrivateRoom = false;
};

class LudoRoomStats : public BaseRoomStats {
public:
    // Appended directly to the base address, so the leading slash belongs here and the base
    // address should end without one.
    static constexpr const char* kSubmitPath = "/stats/roomStats/submitongameover";

    LudoRoomStats();
    LudoRoomStats(EGameId gameId, long roomId, long minBuyIn, long maxBuyIn, std::string statsServerBaseUrl,
                  std::string submitPath, bool enabled, bool httpSend, bool fileWrite);

    // A room's record: the statistics server and the three switches from the configuration.
    static std::shared_ptr<LudoRoomStats> createForRoom(EGameId gameId, long roomId, long minBuyIn, long maxBuyIn,
                                                        const ServerConfig& config);
    // The client's reading of a message-54 payload (a finished, verified buffer).
    static std::shared_ptr<LudoRoomStats> createAndDeserializeFromFlatBuffer(const char* buffer);
    // Verifies a received buffer first (depth 64, at most 1,000,000 tables); null when malformed.
    static std::shared_ptr<LudoRoomStats> createAndDeserializeFromFlatBuffer(const char* buffer, size_t length);

    std::shared_ptr<BaseUserRoomStats> createUserRoomStats(long sid, long userId, bool isBot, long roomId) override;
    void onGameOver() override;

    // The main switch: while it is false, onGameOver does nothing, whatever the two switches below
    // say.
    bool enabled = false;
    bool httpSendEnabled = false;
    bool fileWriteEnabled = false;
    // Set by the first onGameOver that runs with enabled on, and not reset afterwards, so one
    // record reports one game.
    bool handled = false;
    std::string statsServerBaseUrl;
    std::string submitPath;
};
