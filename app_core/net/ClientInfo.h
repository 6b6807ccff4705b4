#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/UserGameChoices.h"

namespace flatbuffers {
class FlatBufferBuilder;
template <typename T>
struct Offset;
}  // namespace flatbuffers
struct FBSClientInfo;
struct FBSClientList;

// Per-player times and counters behind the server's flood limits (times in seconds).
class ClientMsgHistory {
public:
    void onLikeMsg();
    bool isFloodingLikeMsgs() const;
    void onchatMsg();
    bool isFloodingChatMsgs() const;
    void onReportAbuseMsg();
    // At most one accepted report per kReportAbuseWindowSecs.
    bool isFloodingAbuseMsgs() const;

    static constexpr int64_t kReportAbuseWindowSecs = 10;

    int64_t likeWindowStart = 0;
    int64_t likeCount = 0;
    int64_t lastChatTime = 0;
    int64_t reserved = 0;
    int64_t lastReportTime = 0;
};

class ClientInfo;

// Told when a server's record changes in a way the server's game loop must look at: its client
// state, or a close. Called under the server lock.
class ClientWatcher {
public:
    virtual void onClientChanged(ClientInfo& client) = 0;

protected:
    ~ClientWatcher() = default;
};

// One player of the game protocol as the server and every client know it.
class ClientInfo {
public:
    explicit ClientInfo(int64_t sid = -1, std::shared_ptr<EncryptedSocket> socket = nullptr);

    // Process-wide, never reused: the first id is 2.
    static int64_t generateUniqueClientId();
    // Starts the session ids afresh (the next one is 2), as in a new process; for tests, with no
    // server running.
    static void resetClientIdsForTests();
    static std::shared_ptr<ClientInfo> createNew(std::shared_ptr<EncryptedSocket> socket);
    static std::shared_ptr<ClientInfo> createNewWithBotId(long botId);
    static bool doesListIncludeSID(const std::vector<std::shared_ptr<ClientInfo>>& list, long sid);

    // Stores whether the seat is held for a reconnect and forces the connection closed.
    void markClosed(bool reconnectAllowed);
    // Sets the client state and tells the watcher.
    void setClientState(int state);
    std::string getCDNProfilePicID() const { return cdnProfilePicId; }
    // The name screens show: the display name, or the player's name without one.
    std::string shownName() const { return displayName.empty() ? name : displayName; }

    // full: with the reconnecting flag, the app version and the reconnect key (message 12, between
    // the player's app and the server); the short form inside lists, which every player receives.
    flatbuffers::Offset<FBSClientInfo> serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder, bool full);
    // Finished table copied to out; returns its length. out must hold serializedSize(full) bytes.
    int serializeToBuffer(char* out, bool full);
    // Size of the finished table serializeToBuffer writes.
    int serializedSize(bool full);
    bool deserializeFromBuffer(const FBSClientInfo* table);
    // The server's identity step of message 12: takes what a client states about itself (user id,
    // money, name, Facebook id, picture, game, level, VIP, app version, display name, reconnect
    // key), each text cut to maxTextBytes at a character boundary (the key to its own limit).
    // Session id, room, CDN picture and the reconnecting flag stay the record's own.
    void takeIdentity(const FBSClientInfo& table, size_t maxTextBytes);

    static constexpr size_t kMaxCdnProfilePicIdLength = 30;
    static constexpr size_t kMaxReconnectKeyLength = 64;
    // A key shorter than this is not taken as proof of anything.
    static constexpr size_t kMinReconnectKeyLength = 32;
    // A fresh key of kMinReconnectKeyLength hex digits from the system's random source; empty when
    // there is none.
    static std::string drawReconnectKey();

    // Server side only.
    std::shared_ptr<EncryptedSocket> socket;
    int clientState = -1;
    bool switchedRoom = false;
    bool isolated = false;
    bool isBot = false;
    int32_t timeOutCount = 0;
    std::string ipAddress;
    bool reconnectAllowed = true;
    // Set by the connection's first message 12: the player a connection speaks for is named once.
    bool identified = false;
    // The server's: a connection still not identified after this time (milliseconds) is closed;
    // -1 for none.
    int64_t identifyDueMs = -1;
    std::shared_ptr<UserGameChoices> userGameChoices;
    ClientMsgHistory msgHistory;
    // The registering server's, while the record is registered.
    ClientWatcher* watcher = nullptr;
    // When the server's loop next looks at the record by itself (its ping time-out or the end of its
    // reconnect window), in milliseconds; -1 when it has no reason to.
    int64_t nextCheckMs = -1;

    // On the wire.
    int64_t sid = -1;
    int64_t roomId = -1;
    int64_t userId = 0;
    int64_t money = 0;
    std::string name = "JOKER";
    std::string fbId;
    int64_t profilePicId = 1;
    int32_t gameId = -1;
    int64_t level = 1;
    bool isVip = false;
    bool reconnecting = false;
    int32_t appVersion = 0;
    std::string cdnProfilePicId;
    std::string displayName;
    // Drawn by the player's app for one visit of a table and sent with each of its messages 12: the
    // proof that a new connection is the one that lost a guest's seat (a guest has no account to
    // check). Only the player's app and the server ever hold it.
    std::string reconnectKey;

private:
    static std::mutex lock_SIDGenerator;
    static int64_t s_sidCounter;
};

// The players of one room (message 23).
class RFBClientListClass {
public:
    void addClient(std::shared_ptr<ClientInfo> client);
    std::shared_ptr<ClientInfo> getClient(long sid) const;
    std::shared_ptr<ClientInfo> getClientForUserId(long userId) const;
    std::string getNameForClientId(long sid) const;
    std::string getFbIdClientId(long sid) const;
    std::vector<int64_t> getAllUserIds() const;
    void addClientsFrom(const RFBClientListClass& other);

    flatbuffers::Offset<FBSClientList> serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder);
    void deserializeFromFlatBuffer(const FBSClientList* table);
    // Raw forms are not supported: both return 0 and touch nothing.
    int getInBuff(char* out, int size);
    int parseFromBuff(char* in, int size);

    int64_t count = 0;
    std::vector<std::shared_ptr<ClientInfo>> clients;
};
