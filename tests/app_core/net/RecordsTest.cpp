/*
 * Checks the small records kept about players and sent between them: client info and client lists,
 * chat and close messages, flood limits and buy-in bands. Records go through their own writing and
 * reading code and are compared field by field, including what is cut or withheld on the way. The
 * flood tests run on a clock they advance by hand, so that limits can be tried at an exact second
 * without waiting.
 */
#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_core/foundation/Utils.h"
#include "app_core/net/BuyInLimits.h"
#include "app_core/net/ChatMessages.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/NetMessages_generated.h"

namespace {

// The buffer is allocated from serializedSize(), so that size must agree exactly with what
// serializeToBuffer() writes, and both calls need the same full flag. The bytes are verified
// before they are decoded.
ClientInfo roundTrip(ClientInfo& in, bool full) {
    std::vector<char> buffer(static_cast<size_t>(in.serializedSize(full)));
    int n = in.serializeToBuffer(buffer.data(), full);
    EXPECT_EQ(n, static_cast<int>(buffer.size()));
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size());
    EXPECT_TRUE(verifier.VerifyBuffer<FBSClientInfo>(nullptr));
    ClientInfo out;
    out.deserializeFromBuffer(flatbuffers::GetRoot<FBSClientInfo>(buffer.data()));
    return out;
}

ClientInfo sample() {
    ClientInfo c(42);
    c.roomId = 7;
    c.userId = 1001;
    c.money = 5000;
    c.name = "Asha";
    c.fbId = "fb1";
    c.profilePicId = 3;
    c.gameId = 400;
    c.level = 12;
    c.isVip = true;
    c.reconnecting = true;
    c.appVersion = 321;
    // Ten characters more than the 30 that are kept, so the round trip shows the cut.
    c.cdnProfilePicId = std::string(40, 'c');
    c.displayName = "Asha K";
    c.reconnectKey = ClientInfo::drawReconnectKey();
    return c;
}

}  // namespace

// The ids come from one running counter, and a test that ran earlier may have drawn some. So only
// a lower bound of 2 and the step of 1 are fixed here. A bot keeps the id passed in, here -77.
TEST(ClientInfo, SessionIdsAreIncreasingAndNeverReused) {
    int64_t a = ClientInfo::generateUniqueClientId();
    int64_t b = ClientInfo::generateUniqueClientId();
    EXPECT_GE(a, 2);
    EXPECT_EQ(b, a + 1);
    auto c = ClientInfo::createNew(nullptr);
    EXPECT_EQ(c->sid, b + 1);
    EXPECT_EQ(ClientInfo::createNewWithBotId(-77)->sid, -77);
}

TEST(ClientInfo, FullAndShortFormsRoundTrip) {
    ClientInfo in = sample();
    ClientInfo full = roundTrip(in, true);
    EXPECT_EQ(full.sid, 42);
    EXPECT_EQ(full.roomId, 7);
    EXPECT_EQ(full.userId, 1001);
    EXPECT_EQ(full.money, 5000);
    EXPECT_EQ(full.name, "Asha");
    EXPECT_EQ(full.fbId, "fb1");
    EXPECT_EQ(full.profilePicId, 3);
    EXPECT_EQ(full.gameId, 400);
    EXPECT_EQ(full.level, 12);
    EXPECT_TRUE(full.isVip);
    EXPECT_TRUE(full.reconnecting);
    EXPECT_EQ(full.appVersion, 321);
    EXPECT_EQ(full.cdnProfilePicId, std::string(30, 'c'));  // cut on the wire
    EXPECT_EQ(full.displayName, "Asha K");
    EXPECT_EQ(full.reconnectKey, in.reconnectKey);

    // The short form is the one the client lists carry to every player of a room.
    ClientInfo shortForm = roundTrip(in, false);
    EXPECT_FALSE(shortForm.reconnecting);
    EXPECT_EQ(shortForm.appVersion, 0);
    EXPECT_EQ(shortForm.reconnectKey, "") << "a player's reconnect key is never shown to the others";
    EXPECT_EQ(shortForm.name, "Asha");
}

TEST(ClientInfo, AbsentFieldsReadAsTableDefaults) {
    flatbuffers::FlatBufferBuilder b(1024);
    FBSClientInfoBuilder empty(b);
    b.Finish(empty.Finish());
    // Starts with sid 5, so the -1 below shows that a missing field is overwritten and not left
    // alone.
    ClientInfo c(5);
    c.deserializeFromBuffer(flatbuffers::GetRoot<FBSClientInfo>(b.GetBufferPointer()));
    EXPECT_EQ(c.name, "");  // not "JOKER"
    EXPECT_EQ(c.sid, -1);
    EXPECT_EQ(c.userId, -1);
    EXPECT_EQ(c.profilePicId, 0);
    EXPECT_EQ(c.gameId, 0);
    EXPECT_EQ(c.level, 1);
    // A too-long CDN id is cut when read as well.
    flatbuffers::FlatBufferBuilder b2(1024);
    // The string has to be created before the table is begun, since FlatBuffers does not allow one
    // to be built inside an open table.
    auto cdn = b2.CreateString(std::string(45, 'x'));
    FBSClientInfoBuilder withCdn(b2);
    withCdn.add_cdn_profile_pic_id(cdn);
    b2.Finish(withCdn.Finish());
    c.deserializeFromBuffer(flatbuffers::GetRoot<FBSClientInfo>(b2.GetBufferPointer()));
    EXPECT_EQ(c.getCDNProfilePicID(), std::string(30, 'x'));
}

TEST(ClientInfo, MarkClosedForcesTheSocketClosed) {
    auto socket = std::make_shared<EncryptedSocket>();
    auto c = ClientInfo::createNew(socket);
    c->markClosed(false);
    EXPECT_FALSE(c->reconnectAllowed);
    EXPECT_GT(socket->getCloseTime(), 0);
    EXPECT_FALSE(socket->isDoubtfulPeer());
}

// Lookups by session id prefer the display name to the name and fall back to Joker for an unknown
// id. A user id of 0 is left out of getAllUserIds(), so only Ann's 5 is listed.
TEST(RFBClientListClass, ListsLookupsAndMerging) {
    RFBClientListClass list;
    auto a = std::make_shared<ClientInfo>(10);
    a->name = "Ann";
    a->userId = 5;
    a->fbId = "fbA";
    auto b = std::make_shared<ClientInfo>(11);
    b->name = "Bob";
    b->displayName = "Bobby";
    b->userId = 0;
    list.addClient(a);
    list.addClient(b);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.getNameForClientId(10), "Ann");
    EXPECT_EQ(list.getNameForClientId(11), "Bobby");
    EXPECT_EQ(list.getNameForClientId(99), "Joker");
    EXPECT_EQ(list.getFbIdClientId(10), "fbA");
    EXPECT_EQ(list.getFbIdClientId(99), "");
    EXPECT_EQ(list.getClientForUserId(5), a);
    EXPECT_EQ(list.getAllUserIds(), std::vector<int64_t>{5});
    EXPECT_TRUE(ClientInfo::doesListIncludeSID(list.clients, 11));
    EXPECT_FALSE(ClientInfo::doesListIncludeSID(list.clients, 12));

    RFBClientListClass other;
    other.addClient(std::make_shared<ClientInfo>(11));
    other.addClient(std::make_shared<ClientInfo>(12));
    // Session 11 is in both lists and is not added again, so 2 + 1 gives 3, with 12 at the end.
    // The entry already there keeps its display name, as the round trip below shows.
    list.addClientsFrom(other);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.clients[2]->sid, 12);

    flatbuffers::FlatBufferBuilder builder(1024);
    builder.Finish(list.serializeToFlatBuffer(builder));
    RFBClientListClass back;
    back.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSClientList>(builder.GetBufferPointer()));
    ASSERT_EQ(back.count, 3);
    EXPECT_EQ(back.clients[0]->name, "Ann");
    EXPECT_EQ(back.clients[1]->displayName, "Bobby");
    EXPECT_EQ(back.clients[2]->sid, 12);
    EXPECT_EQ(back.getInBuff(nullptr, 0), 0);
}

TEST(ClientMsgHistory, LikeWindow) {
    Utils::ScopedTestClock clock(1700000000000LL);
    ClientMsgHistory h;
    // Offsets from the first like of the window.
    h.onLikeMsg();
    const int64_t start = Utils::getTimeInSecs();
    // Moves the clock to an offset from start, not by an amount: at(5) after at(1) advances 4000
    // ms. The offsets must therefore not go down.
    auto at = [&](int64_t secs) { clock.advance((start + secs - Utils::getTimeInSecs()) * 1000); };
    at(0);
    EXPECT_FALSE(h.isFloodingLikeMsgs());
    h.onLikeMsg();
    at(1);
    EXPECT_FALSE(h.isFloodingLikeMsgs());
    h.onLikeMsg();
    EXPECT_TRUE(h.isFloodingLikeMsgs());  // a fourth at 1 s
    at(5);
    EXPECT_TRUE(h.isFloodingLikeMsgs());
    // At 10 s the block is lifted but the window is still open, so the next like is the fourth in
    // it. The like at 11 s starts a new window with a count of 1.
    at(10);
    EXPECT_FALSE(h.isFloodingLikeMsgs());
    h.onLikeMsg();
    EXPECT_EQ(h.likeCount, 4);  // same window
    at(11);
    h.onLikeMsg();
    EXPECT_EQ(h.likeCount, 1);  // a new window
}

TEST(ClientMsgHistory, ChatAndReportFloodLimits) {
    Utils::ScopedTestClock clock(1700000000000LL);
    ClientMsgHistory h;
    EXPECT_FALSE(h.isFloodingChatMsgs());
    h.onchatMsg();
    // One chat message is enough to block the next at 1 s, but no longer at 2 s.
    clock.advance(1000);
    EXPECT_TRUE(h.isFloodingChatMsgs());
    clock.advance(1000);
    EXPECT_FALSE(h.isFloodingChatMsgs());

    EXPECT_FALSE(h.isFloodingAbuseMsgs());
    h.onReportAbuseMsg();
    EXPECT_TRUE(h.isFloodingAbuseMsgs());
    // The end of the window is exclusive: exactly kReportAbuseWindowSecs after a report the next
    // one is allowed.
    clock.advance(ClientMsgHistory::kReportAbuseWindowSecs * 1000);
    EXPECT_FALSE(h.isFloodingAbuseMsgs());
}

TEST(ChatMessages, RoundTrips) {
    flatbuffers::FlatBufferBuilder b(1024);
    // serializeToFlatBuffer() finishes the builder itself, so GetRoot can follow at once; the
    // client list returns an offset and leaves Finish to its caller.
    ChatMessage::create("hello", 4, -1)->serializeToFlatBuffer(b);
    ChatMessage back;
    back.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSChatMessage>(b.GetBufferPointer()));
    EXPECT_EQ(back.text, "hello");
    EXPECT_EQ(back.senderSid, 4);
    EXPECT_EQ(back.targetSid, -1);

    flatbuffers::FlatBufferBuilder c(1024);
    ConnectionCloseMessage(CONNECTION_CLOSE_USER_LEFT).serializeToFlatBuffer(c);
    ConnectionCloseMessage closeBack;
    closeBack.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSConnectionCloseMessage>(c.GetBufferPointer()));
    EXPECT_EQ(closeBack.getReason(), CONNECTION_CLOSE_USER_LEFT);
}

TEST(RfbChatMsgClass, RawLayout) {
    RfbChatMsgClass msg;
    msg.name = "ABCDEFGHIJKLMNOPQRST";
    msg.senderId = 77;
    msg.text = "hi there";
    char buf[128];
    ASSERT_EQ(msg.getInBuff(buf, sizeof(buf)), 8 + 33);
    EXPECT_EQ(buf[0], 24);
    // The name has 16 bytes from offset 4: 15 letters, A to O, and a zero at 19, so the last five
    // of its 20 letters are dropped. The text length follows at 20.
    EXPECT_EQ(std::string(buf + 4), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(buf[19], 0);
    RfbChatMsgClass back;
    ASSERT_EQ(back.parseFromBuff(buf, 8 + 33), 9 + 32);
    EXPECT_EQ(back.name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(back.text, "hi there");
    EXPECT_EQ(back.senderId, 77);
    // A stored text length past the buffer or above 1000 bytes is refused.
    int32_t huge = 5000;
    std::memcpy(buf + 20, &huge, 4);
    EXPECT_EQ(back.parseFromBuff(buf, sizeof(buf)), 0);
    // The message takes 41 bytes, so a buffer of 10 gives 0 and not a shortened message.
    EXPECT_EQ(msg.getInBuff(buf, 10), 0);
}

// The result is the pair of neighbouring limits around the amount, the lower one included: 999
// gives 0 to 1000, while 1000 gives 1000 to 5000. From 50000 on both ends are 50000, and a
// negative amount gives 0 and 0.
TEST(BuyIn, Bands) {
    struct Case {
        long amount, low, high;
    } cases[] = {{0, 0, 1000},
                 {999, 0, 1000},
                 {1000, 1000, 5000},
                 {49999, 30000, 50000},
                 {50000, 50000, 50000},
                 {1000000000000L, 50000, 50000},
                 {-1, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(BuyInLimitsManager::getBuyInLimitsForAmount(c.amount), std::make_pair(c.low, c.high)) << c.amount;
    }
    EXPECT_EQ(BuyInLimitsManager::getAllLimits(), (std::vector<long>{0, 1000, 5000, 10000, 20000, 30000, 50000}));
}
