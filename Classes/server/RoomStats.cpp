/*
 * Builds up a room's statistics while the game runs and turns them into a FlatBuffer for the wire
 * or JSON for the end of the game. Joins create one user record per sid, ranks are collected in a
 * map beside those records, and the Ludo counters are written into the records as moves happen.
 * The Ludo onGameOver copies the ranks into the records, builds the JSON text once and hands it to
 * the HTTP sender, the file logger, both or neither. Reading a buffer goes the other way and
 * rebuilds the user records through the same factory method that joins use.
 */
#include "Classes/server/RoomStats.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Classes/server/KafkaLogger.h"
#include "Classes/server/RoomStats_generated.h"
#include "Classes/server/StatsHttpSender.h"
#include "Classes/server/WzHttpRequest.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/ServerConfig.h"

// A value outside the enum gets the same text as GRACEFUL_DISCONNECTION, so the result is never
// empty.
std::string ERoomExitMethod_toString(ERoomExitMethod method) {
    switch (method) {
        case UNGRACEFUL_DISCONNECTION:
            return "UNGRACEFUL_DISCONNECTION";
        case KICKED_LOW_MONEY:
            return "KICKED_LOW_MONEY";
        case KICKED_IDLE:
            return "KICKED_IDLE";
        case GRACEFUL_DISCONNECTION:
        default:
            return "GRACEFUL_DISCONNECTION";
    }
}

// Only three names are compared: any other text, the empty string included, gives KICKED_IDLE. The
// match is exact, so case matters.
ERoomExitMethod ERoomExitMethod_fromString(const std::string& text) {
    if (text == "GRACEFUL_DISCONNECTION") return GRACEFUL_DISCONNECTION;
    if (text == "UNGRACEFUL_DISCONNECTION") return UNGRACEFUL_DISCONNECTION;
    if (text == "KICKED_LOW_MONEY") return KICKED_LOW_MONEY;
    return KICKED_IDLE;
}

// ---------------------------------------------------------------- user records

BaseUserRoomStats::BaseUserRoomStats(long sid, long userId, bool isBot, long roomId)
    : sid(sid), userId(userId), isBot(isBot), roomId(roomId) {}

// The arguments are positional and nearly all integers, so a swapped pair would still compile.
// Their order has to follow the fields of the generated table.
flatbuffers::Offset<FBSBaseUsersRoomStats> BaseUserRoomStats::serializeToFlatBuffer(
        flatbuffers::FlatBufferBuilder& fbb) const {
    return CreateFBSBaseUsersRoomStats(fbb, sid, userId, isBot, roomId, rank, num1, num2, num3, num4, num5, num6, num7,
                                       num8);
}

// Finishing makes this record the root of the buffer, so nothing more can be built in fbb until it
// is cleared. Use serializeToFlatBuffer when the record is to be nested in a room's table.
void BaseUserRoomStats::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const {
    fbb.Finish(serializeToFlatBuffer(fbb));
}

// Overwrites every field, sid included, so an object already held in a map under its old sid would
// no longer match its key. A null table leaves the record as it was.
void BaseUserRoomStats::deserializeFromFlatBuffer(const FBSBaseUsersRoomStats* table) {
    if (!table) return;
    sid = table->sid();
    userId = table->user_id();
    isBot = table->is_bot();
    roomId = table->room_id();
    rank = table->rank();
    num1 = table->num1();
    num2 = table->num2();
    num3 = table->num3();
    num4 = table->num4();
    num5 = table->num5();
    num6 = table->num6();
    num7 = table->num7();
    num8 = table->num8();
}

void BaseUserRoomStats::getJsonObject(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const {
    out.SetObject();
    out.AddMember("userId", rapidjson::Value(static_cast<int64_t>(userId)), allocator);
    out.AddMember("userSID", rapidjson::Value(static_cast<int64_t>(sid)), allocator);
    out.AddMember("isBot", rapidjson::Value(isBot), allocator);
    out.AddMember("roomId", rapidjson::Value(static_cast<int64_t>(roomId)), allocator);
    out.AddMember("rank", rapidjson::Value(static_cast<int64_t>(rank)), allocator);
    const int64_t nums[8] = {num1, num2, num3, num4, num5, num6, num7, num8};
    // The names are static because StringRef stores only the pointer: they must outlive the JSON
    // document that refers to them.
    static const char* const kNames[8] = {"num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8"};
    for (int i = 0; i < 8; ++i) {
        out.AddMember(rapidjson::StringRef(kNames[i]), rapidjson::Value(nums[i]), allocator);
    }
}

// The two counters start at 0 instead of the base's -1 because num3 is added to: the first killing
// move must give 1, where starting from -1 would give 0.
LudoUserRoomStats::LudoUserRoomStats(long sid, long userId, bool isBot, long roomId)
    : BaseUserRoomStats(sid, userId, isBot, roomId) {
    num3 = 0;
    num4 = 0;
}

// ---------------------------------------------------------------- room record

BaseRoomStats::BaseRoomStats(EGameId gameId, long roomId, long minBuyIn, long maxBuyIn)
    : gameId(gameId), roomId(roomId), minBuyIn(minBuyIn), maxBuyIn(maxBuyIn) {}

// Each call counts as a join, even for a sid seen before. In that case a fresh record replaces the
// old one and its counters start over, while a rank already stored for the sid in ranks stays.
void BaseRoomStats::addStatsForClient(const std::shared_ptr<ClientInfo>& client) {
    if (!client) return;
    ++numUsersJoined;
    userStats[client->sid] = createUserRoomStats(client->sid, client->userId, client->isBot, roomId);
}

// The first exit of a kind creates its entry at 0 before the increment, so exitCounts holds only
// the kinds that occurred.
void BaseRoomStats::onUserExit(const std::shared_ptr<ClientInfo>& /*client*/, ERoomExitMethod method) {
    ++exitCounts[method];
}

std::shared_ptr<BaseUserRoomStats> BaseRoomStats::getUsersRoomStats(long sid) const {
    auto it = userStats.find(sid);
    return it == userStats.end() ? nullptr : it->second;
}

// -1 means no rank was stored. It reads the ranks map and not the user record, so a rank that came
// in through a FlatBuffer is not seen here.
int BaseRoomStats::getRankForSID(long sid) const {
    auto it = ranks.find(sid);
    return it == ranks.end() ? -1 : it->second;
}

// The map takes the rank even for a sid with no user record; where there is one, both places are
// kept equal.
void BaseRoomStats::setRankForSID(long sid, int rank) {
    ranks[sid] = rank;
    if (auto user = getUsersRoomStats(sid)) user->rank = rank;
}

// Gives the sid the best rank nobody holds. With ranks 1, 2 and 4 taken, the search steps over 1
// and 2 and stores 3. A sid that already has a positive rank keeps it, so repeated calls change
// nothing.
void BaseRoomStats::assignRankFromTop(long sid) {
    if (getRankForSID(sid) > 0) return;
    int rank = 1;
    // At most 20 taken ranks are stepped over.
    for (int tries = 0; tries < 20; ++tries) {
        bool taken = false;
        for (const auto& [other, r] : ranks) {
            if (r == rank) {
                taken = true;
                break;
            }
        }
        if (!taken) break;
        ++rank;
    }
    setRankForSID(sid, rank);
}

// The mirror of assignRankFromTop: it searches down from count, the worst rank. With count 4 and
// ranks 4 and 3 taken, the sid gets 2.
void BaseRoomStats::assignRankFromBottom(long sid, int count) {
    if (getRankForSID(sid) > 0) return;
    int rank = count;
    for (; rank >= 1; --rank) {
        bool taken = false;
        for (const auto& [other, r] : ranks) {
            if (r == rank) {
                taken = true;
                break;
            }
        }
        if (!taken) break;
    }
    // When no rank from count down to 1 is free, or count is below 1, the stored rank is 0. As 0
    // is not positive, a later call for the same sid searches again.
    setRankForSID(sid, rank < 1 ? 0 : rank);
}

// num3 adds up over the calls, while num4 is replaced, so piecesHome must be the current total and
// not the change. An unknown sid, or a record that isn't a Ludo one, is ignored.
void BaseRoomStats::updateLudoKillAndHomeStats(long sid, bool killedThisMove, long piecesHome) {
    auto user = std::dynamic_pointer_cast<LudoUserRoomStats>(getUsersRoomStats(sid));
    if (!user) return;
    if (killedThisMove) user->num3 += 1;
    user->num4 = piecesHome;
}

flatbuffers::Offset<FBSBaseRoomStats> BaseRoomStats::serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& fbb) const {
    std::vector<flatbuffers::Offset<FBSBaseUsersRoomStats>> users;
    users.reserve(userStats.size());
    // The user tables and their vector have to be complete before the room's table is begun, as
    // FlatBuffers doesn't allow one table to be built inside another.
    for (const auto& [sid, user] : userStats) users.push_back(user->serializeToFlatBuffer(fbb));
    auto vec = fbb.CreateVector(users);
    return CreateFBSBaseRoomStats(fbb, static_cast<int64_t>(gameId), roomId, minBuyIn, maxBuyIn, numUsersJoined,
                                  numBotsJoined, vec);
}

void BaseRoomStats::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const {
    fbb.Finish(serializeToFlatBuffer(fbb));
}

// The user records are dropped even when the table is null; the other fields then keep their
// values. ranks, exitCounts and isPrivateRoom aren't in the buffer and stay untouched.
void BaseRoomStats::deserializeFromFlatBuffer(const FBSBaseRoomStats* table) {
    userStats.clear();
    if (!table) return;
    if (const auto* users = table->user_stats()) {
        for (const auto* entry : *users) {
            // The -1 values are placeholders that the next call overwrites. The record is put in
            // the map only afterwards, because its key is the sid just read.
            auto user = createUserRoomStats(-1, -1, false, -1);
            user->deserializeFromFlatBuffer(entry);
            userStats[user->sid] = user;
        }
    }
    // The game id travels as a 64-bit number and is narrowed to 32 bits before it becomes the
    // enum.
    gameId = static_cast<EGameId>(static_cast<int32_t>(table->game_id()));
    roomId = table->room_id();
    minBuyIn = table->min_buy_in();
    maxBuyIn = table->max_buy_in();
    numUsersJoined = table->users_joined();
    numBotsJoined = table->bots_joined();
}

void BaseRoomStats::getJsonObject(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator,
                                  bool withBots) const {
    out.SetObject();
    const std::string game = EGameId_toString(gameId);
    // Passing the allocator makes the document copy the text, which it needs because game ends
    // with this function.
    out.AddMember("gameId", rapidjson::Value(game.c_str(), allocator), allocator);
    out.AddMember("roomId", rapidjson::Value(roomId), allocator);
    out.AddMember("minBuyIn", rapidjson::Value(minBuyIn), allocator);
    out.AddMember("maxBuyIn", rapidjson::Value(maxBuyIn), allocator);
    out.AddMember("numUsersJoined", rapidjson::Value(numUsersJoined), allocator);
    out.AddMember("numBotsJoined", rapidjson::Value(numBotsJoined), allocator);
    out.AddMember("isPrivateRoom", rapidjson::Value(isPrivateRoom), allocator);
    rapidjson::Value users(rapidjson::kArrayType);
    for (const auto& [sid, user] : userStats) {
        // Leaving bots out shortens only the user list; the join counts above it stay the same.
        if (user->isBot && !withBots) continue;
        rapidjson::Value entry;
        user->getJsonObject(entry, allocator);
        users.PushBack(entry, allocator);
    }
    out.AddMember("userRoomStats", users, allocator);
}

// The document is the JSON object and also owns the allocator, so it has to live until the writer
// is done. Each call also logs the full text.
std::string BaseRoomStats::getJsonString(bool withBots) const {
    rapidjson::Document doc;
    getJsonObject(doc, doc.GetAllocator(), withBots);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    std::string text(buffer.GetString(), buffer.GetSize());
    ServerLog::log(LOGLEVEL_INFO, text);
    return text;
}

// ---------------------------------------------------------------- Ludo

LudoRoomStats::LudoRoomStats() : BaseRoomStats(EGameId::NONE, -1, -1, -1) {}

LudoRoomStats::LudoRoomStats(EGameId gameId, long roomId, long minBuyIn, long maxBuyIn, std::string statsServerBaseUrl,
                             std::string submitPath, bool enabled, bool httpSend, bool fileWrite)
    : BaseRoomStats(gameId, roomId, minBuyIn, maxBuyIn),
      enabled(enabled),
      httpSendEnabled(httpSend),
      fileWriteEnabled(fileWrite),
      statsServerBaseUrl(std::move(statsServerBaseUrl)),
      submitPath(std::move(submitPath)) {}

// A null buffer gives an empty record with all switches off, not a null pointer as in the overload
// with a length. Nothing is checked here.
std::shared_ptr<LudoRoomStats> LudoRoomStats::createAndDeserializeFromFlatBuffer(const char* buffer) {
    auto stats = std::make_shared<LudoRoomStats>();
    if (buffer) stats->deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSBaseRoomStats>(buffer));
    return stats;
}

std::shared_ptr<LudoRoomStats> LudoRoomStats::createAndDeserializeFromFlatBuffer(const char* buffer, size_t length) {
    if (buffer == nullptr) return nullptr;
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(buffer), length, 64, 1000000);
    // The null identifier means that no file identifier is looked for in the buffer.
    if (!verifier.VerifyBuffer<FBSBaseRoomStats>(nullptr)) return nullptr;
    return createAndDeserializeFromFlatBuffer(buffer);
}

std::shared_ptr<BaseUserRoomStats> LudoRoomStats::createUserRoomStats(long sid, long userId, bool isBot, long roomId) {
    return std::make_shared<LudoUserRoomStats>(sid, userId, isBot, roomId);
}

// handled is set before anything is sent, so a second call does nothing. A call while enabled is
// false leaves handled unset.
void LudoRoomStats::onGameOver() {
    if (!enabled || handled) return;
    handled = true;
    // Brings the records in line with the ranks map before the JSON is built, so a player without
    // a stored rank is reported with -1.
    for (auto& [sid, user] : userStats) user->rank = getRankForSID(sid);
    const std::string json = getJsonString(true);
    if (httpSendEnabled) {
        auto request = std::make_shared<WzHttpRequest>();
        request->requestKind = WzHttpRequest::POST_FORM;
        request->url = statsServerBaseUrl + submitPath;
        request->params["roomStats"] = json;
        StatsHttpSender::getInstance().send(std::move(request));
    }
    if (fileWriteEnabled) KafkaLogger::getInstance()->logToKafkaFile(GAME_END_STATS, json);
}

// The address and switches are copied when the room's record is made, so a later change of the
// configuration doesn't reach existing records.
std::shared_ptr<LudoRoomStats> LudoRoomStats::createForRoom(EGameId gameId, long roomId, long minBuyIn, long maxBuyIn,
                                                            const ServerConfig& config) {
    return std::make_shared<LudoRoomStats>(gameId, roomId, minBuyIn, maxBuyIn, config.stats_server_base_url,
                                           kSubmitPath, config.stats_enabled_on_game_end,
                                           config.httpsend_stats_enabled_on_game_end,
                                           config.kafka_stats_enabled_on_game_end);
}
