/*
 * Keeps the player records of the game protocol, their flood counters and the lists that carry
 * them. A record gets its session id from a locked process-wide counter, or from the caller for a
 * bot, and travels as a FlatBuffers table in a full or a short form. Reading a table replaces the
 * wire fields, while the server's identity step takes only a part of them. Lists share records by
 * pointer, so a change to a record shows in every list holding it.
 */
#include "app_core/net/ClientInfo.h"

#include <flatbuffers/flatbuffers.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "app_core/foundation/Utils.h"
#include "app_core/net/EncryptionUtils.h"
#include "app_core/net/NetMessages_generated.h"

// ---- ClientMsgHistory ---------------------------------------------------------------------------

void ClientMsgHistory::onLikeMsg() {
    int64_t now = Utils::getTimeInSecs();
    // The window restarts only with a like at least 11 seconds after its start: for a window
    // opened at 100, a like at 110 still adds to the old count and one at 111 starts again from 1.
    if (now - likeWindowStart >= 11) {
        likeWindowStart = now;
        likeCount = 0;
    }
    ++likeCount;
}

bool ClientMsgHistory::isFloodingLikeMsgs() const {
    int64_t elapsed = Utils::getTimeInSecs() - likeWindowStart;
    // With a window opened at 100, two recorded likes pass at 100 or 101 and a third makes this
    // true. From 102 to 109 it is true whatever the count, and from 110 it is false again.
    if (elapsed <= 1) {
        return likeCount > 2;
    }
    return elapsed < 10;
}

void ClientMsgHistory::onchatMsg() { lastChatTime = Utils::getTimeInSecs(); }

// A message recorded at second 100 blocks at 100 and 101 and no longer at 102.
bool ClientMsgHistory::isFloodingChatMsgs() const { return Utils::getTimeInSecs() - lastChatTime < 2; }

void ClientMsgHistory::onReportAbuseMsg() { lastReportTime = Utils::getTimeInSecs(); }

bool ClientMsgHistory::isFloodingAbuseMsgs() const {
    // Zero means that no report has been recorded yet, so a player's first report is not held
    // back.
    return lastReportTime != 0 && Utils::getTimeInSecs() - lastReportTime < kReportAbuseWindowSecs;
}

// ---- ClientInfo ---------------------------------------------------------------------------------

std::mutex ClientInfo::lock_SIDGenerator;
int64_t ClientInfo::s_sidCounter = 1;

ClientInfo::ClientInfo(int64_t sidValue, std::shared_ptr<EncryptedSocket> sock)
    : socket(std::move(sock)), sid(sidValue) {}

int64_t ClientInfo::generateUniqueClientId() {
    // The lock covers both the increment and the read, so two threads creating players can't get
    // the same id.
    std::lock_guard<std::mutex> guard(lock_SIDGenerator);
    ++s_sidCounter;
    return s_sidCounter;
}

void ClientInfo::resetClientIdsForTests() {
    std::lock_guard<std::mutex> guard(lock_SIDGenerator);
    s_sidCounter = 1;
}

std::shared_ptr<ClientInfo> ClientInfo::createNew(std::shared_ptr<EncryptedSocket> sock) {
    return std::make_shared<ClientInfo>(generateUniqueClientId(), std::move(sock));
}

// The id is the caller's and bypasses the counter, so the caller must keep it distinct from the
// session ids in use. The record has no socket, and isBot keeps its default until it is set
// elsewhere.
std::shared_ptr<ClientInfo> ClientInfo::createNewWithBotId(long botId) { return std::make_shared<ClientInfo>(botId); }

bool ClientInfo::doesListIncludeSID(const std::vector<std::shared_ptr<ClientInfo>>& list, long sidToFind) {
    for (const auto& client : list) {
        if (client && client->sid == sidToFind) {
            return true;
        }
    }
    return false;
}

void ClientInfo::markClosed(bool allowed) {
    // Stored before the watcher is told, so that onClientChanged already sees whether the seat is
    // held.
    reconnectAllowed = allowed;
    if (socket) {
        socket->markToClose(false);
    }
    if (watcher != nullptr) {
        watcher->onClientChanged(*this);
    }
}

void ClientInfo::setClientState(int state) {
    clientState = state;
    // The watcher is told on every call, even when the new state equals the old one.
    if (watcher != nullptr) {
        watcher->onClientChanged(*this);
    }
}

flatbuffers::Offset<FBSClientInfo> ClientInfo::serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder,
                                                                     bool full) {
    // Strings first: a table under construction cannot hold nested objects.
    auto nameOffset = builder.CreateString(name);
    auto fbIdOffset = builder.CreateString(fbId);
    // Cut at 30 bytes here and again on reading, so neither side relies on the other to keep the
    // limit.
    auto cdnOffset = builder.CreateString(cdnProfilePicId.substr(0, kMaxCdnProfilePicIdLength));
    auto displayNameOffset = builder.CreateString(displayName);
    // The key only ever travels between the player's own app and the server, never in a list.
    flatbuffers::Offset<flatbuffers::String> keyOffset;
    // Without a key, or in the short form, the offset stays null and the field is left out of the
    // table; the reader then gets an empty key.
    if (full && !reconnectKey.empty()) keyOffset = builder.CreateString(reconnectKey);
    FBSClientInfoBuilder table(builder);
    table.add_sid(sid);
    table.add_room_id(roomId);
    table.add_user_id(userId);
    table.add_money(money);
    table.add_name(nameOffset);
    table.add_fb_id(fbIdOffset);
    table.add_profile_pic_id(profilePicId);
    table.add_game_id(gameId);
    table.add_level(level);
    table.add_is_vip(isVip);
    // Fields left out in the short form read back as the schema's defaults, so records taken from
    // a list say nothing about these two.
    if (full) {
        table.add_reconnecting(reconnecting);
        table.add_app_version(appVersion);
    }
    table.add_cdn_profile_pic_id(cdnOffset);
    table.add_display_name(displayNameOffset);
    if (!keyOffset.IsNull()) table.add_reconnect_key(keyOffset);
    return table.Finish();
}

// Builds the whole table just to measure it. The result holds for serializeToBuffer only with the
// same flag and with no field changed in between, since a longer name makes a longer table.
int ClientInfo::serializedSize(bool full) {
    flatbuffers::FlatBufferBuilder builder(1024);
    builder.Finish(serializeToFlatBuffer(builder, full));
    return static_cast<int>(builder.GetSize());
}

int ClientInfo::serializeToBuffer(char* out, bool full) {
    flatbuffers::FlatBufferBuilder builder(1024);
    builder.Finish(serializeToFlatBuffer(builder, full));
    std::memcpy(out, builder.GetBufferPointer(), builder.GetSize());
    return static_cast<int>(builder.GetSize());
}

namespace {
// FlatBuffers returns a null pointer for an absent string. It becomes an empty one here, so even
// the default name "JOKER" is replaced when the table has no name.
std::string readString(const flatbuffers::String* text) { return text != nullptr ? text->str() : std::string(); }
}  // namespace

// Overwrites all the wire fields, session id and room included, and leaves the server-side ones
// alone. A null table returns false with the record unchanged.
bool ClientInfo::deserializeFromBuffer(const FBSClientInfo* table) {
    if (table == nullptr) {
        return false;
    }
    sid = table->sid();
    roomId = table->room_id();
    userId = table->user_id();
    money = table->money();
    name = readString(table->name());
    fbId = readString(table->fb_id());
    profilePicId = table->profile_pic_id();
    gameId = table->game_id();
    level = table->level();
    isVip = table->is_vip();
    reconnecting = table->reconnecting();
    appVersion = table->app_version();
    cdnProfilePicId = readString(table->cdn_profile_pic_id()).substr(0, kMaxCdnProfilePicIdLength);
    displayName = readString(table->display_name());
    reconnectKey = readString(table->reconnect_key()).substr(0, kMaxReconnectKeyLength);
    return true;
}

std::string ClientInfo::drawReconnectKey() {
    std::string key;
    try {
        char part[17];
        while (key.size() < kMinReconnectKeyLength) {
            // Zero padding gives exactly 16 digits for every number, small ones too, so two rounds
            // make the 32 needed; the 17th byte of part is for the terminating zero.
            std::snprintf(part, sizeof part, "%016llx",
                          static_cast<unsigned long long>(EncryptionUtils::randomint64()));
            key += part;
        }
    } catch (const std::runtime_error&) {
        key.clear();  // no key rather than a guessable one: the seat is then not held for a guest
    }
    return key.substr(0, kMinReconnectKeyLength);
}

// Replaces each field it takes, so a text absent from the table empties the stored one.
void ClientInfo::takeIdentity(const FBSClientInfo& table, size_t maxTextBytes) {
    const auto text = [maxTextBytes](const flatbuffers::String* s) {
        return s != nullptr ? Utils::cutUtf8ToBytes(s->str(), maxTextBytes) : std::string();
    };
    userId = table.user_id();
    money = table.money();
    name = text(table.name());
    fbId = text(table.fb_id());
    profilePicId = table.profile_pic_id();
    gameId = table.game_id();
    level = table.level();
    isVip = table.is_vip();
    appVersion = table.app_version();
    displayName = text(table.display_name());
    // Cut by plain bytes: a key from drawReconnectKey is 32 ASCII digits and fits whole within the
    // limit of 64.
    reconnectKey = readString(table.reconnect_key()).substr(0, kMaxReconnectKeyLength);
}

// ---- RFBClientListClass -------------------------------------------------------------------------

void RFBClientListClass::addClient(std::shared_ptr<ClientInfo> client) {
    clients.push_back(std::move(client));
    // count mirrors the vector's size, null entries included, so code that changes clients
    // directly must update it too.
    count = static_cast<int64_t>(clients.size());
}

std::shared_ptr<ClientInfo> RFBClientListClass::getClient(long sid) const {
    for (const auto& client : clients) {
        if (client && client->sid == sid) {
            return client;
        }
    }
    return nullptr;
}

// Returns the first match. Records that keep the default user id 0 are not told apart: asking for
// 0 gives whichever comes first.
std::shared_ptr<ClientInfo> RFBClientListClass::getClientForUserId(long userId) const {
    for (const auto& client : clients) {
        if (client && client->userId == userId) {
            return client;
        }
    }
    return nullptr;
}

std::string RFBClientListClass::getNameForClientId(long sid) const {
    auto client = getClient(sid);
    if (!client) {
        // An id not in the list still gets a name to show.
        return "Joker";
    }
    return client->displayName.empty() ? client->name : client->displayName;
}

std::string RFBClientListClass::getFbIdClientId(long sid) const {
    auto client = getClient(sid);
    return client ? client->fbId : std::string();
}

std::vector<int64_t> RFBClientListClass::getAllUserIds() const {
    std::vector<int64_t> ids;
    for (const auto& client : clients) {
        // Records with a user id of 0 or less have no account id to report and are skipped.
        if (client && client->userId > 0) {
            ids.push_back(client->userId);
        }
    }
    return ids;
}

// On a shared session id the record already in this list stays and the other's is ignored. Null
// entries are not taken over, and merging a list with itself adds nothing.
void RFBClientListClass::addClientsFrom(const RFBClientListClass& other) {
    std::unordered_set<int64_t> known;
    for (const auto& client : clients) {
        if (client) {
            known.insert(client->sid);
        }
    }
    for (const auto& client : other.clients) {
        if (client && known.count(client->sid) == 0) {
            clients.push_back(client);
        }
    }
    count = static_cast<int64_t>(clients.size());
}

flatbuffers::Offset<FBSClientList> RFBClientListClass::serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder) {
    std::vector<flatbuffers::Offset<FBSClientInfo>> offsets;
    offsets.reserve(clients.size());
    for (const auto& client : clients) {
        if (client) {
            // Each player's table must be complete before the vector that refers to it is started.
            // The short form keeps reconnect keys out of what other players receive.
            offsets.push_back(client->serializeToFlatBuffer(builder, false));
        }
    }
    auto vector = builder.CreateVector(offsets);
    return CreateFBSClientList(builder, vector);
}

void RFBClientListClass::deserializeFromFlatBuffer(const FBSClientList* table) {
    // The list is rebuilt with new records, so pointers fetched earlier still point to the old
    // ones and no longer follow the list. A null table leaves it empty.
    clients.clear();
    if (table != nullptr && table->clients() != nullptr) {
        for (const FBSClientInfo* entry : *table->clients()) {
            auto client = std::make_shared<ClientInfo>(-1);
            client->deserializeFromBuffer(entry);
            clients.push_back(std::move(client));
        }
    }
    count = static_cast<int64_t>(clients.size());
}

int RFBClientListClass::getInBuff(char*, int) { return 0; }

int RFBClientListClass::parseFromBuff(char*, int) { return 0; }
