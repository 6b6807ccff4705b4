// The relay protocol: every message's frame as written, and every reading rule (defaults, strict and
// lenient members, skipped and failing list elements) as a table.
#include <functional>
#include <stdexcept>

#include "app_core/online/RelayMessages.h"
#include "gtest/gtest.h"
#include "support/JsonText.h"

using namespace RelayServer;

// Pins the JSON text of the relay messages in both directions. One table builds each outgoing
// message and compares its whole frame as text, a second feeds hand-written payloads to
// createFromJsonObject and checks what is kept, defaulted or refused, and the last test sends
// written messages back through the reader. A frame is the payload wrapped in an object whose one
// key is the message's class name; the reader takes the payload alone, so the reading tests leave
// that outer key out.
TEST(RelayMessages, FramesAsWritten) {
    struct Case {
        const char* label;
        // A factory returning the base pointer lets messages of different classes share one table;
        // each lambda's unique_ptr to its own class converts to unique_ptr<IMessage>.
        std::function<std::unique_ptr<IMessage>()> make;
        const char* frame;
    };
    // Expected frames are compared as text, so member order and the lack of whitespace are part of
    // the protocol here. The id 9000000000 in the user info request does not fit in 32 bits, so
    // that case also shows ids being written at 64-bit width.
    const Case cases[] = {
            {"ping has an empty object and no whitespace", [] { return std::make_unique<PingMsg>(); },
             R"({"PingMsg":{}})"},
            {"introduction, members in order",
             [] {
                 // Constructor order is not frame order: the location flag, latitude and longitude
                 // come last here but are written ahead of appID. The whole number -200.0 is
                 // written with its ".0", so the members have to stay doubles.
                 return std::make_unique<SelfUserInfoMsg>(42, 120, "app.ludo", "Asha", "fb7", 5, true, 12.5, -200.0);
             },
             R"({"SelfUserInfoMsg":{"userID":42,"appVersion":120,"geoLocationPresent":true,"lat":12.5,"lon":-200.0,)"
             R"("appID":"app.ludo","name":"Asha","facebookID":"fb7","profilePicId":5}})"},
            {"authentication", [] { return std::make_unique<UserAuthInfoMsg>("", "jwt-1"); },
             R"({"UserAuthInfoMsg":{"httpSessionToken":"","jwt":"jwt-1"}})"},
            {"live status",
             [] {
                 // The status is handed over as one record and stays nested under its own "status"
                 // key, so its three members do not sit directly in the message.
                 UserLiveStatus status;
                 status.userID = 42;
                 status.status = 1;
                 status.gameID = 400;
                 return std::make_unique<LiveStatusFromClientMsg>(status);
             },
             R"({"LiveStatusFromClientMsg":{"status":{"userID":42,"status":1,"gameID":400}}})"},
            {"live status request",
             [] {
                 return std::make_unique<RequestLiveStatusMsg>(std::vector<int64_t>{7, 9});
             },
             R"({"RequestLiveStatusMsg":{"userIDs":[7,9]}})"},
            {"user info request", [] { return std::make_unique<RequestUserInfoMsg>(std::vector<int64_t>{9000000000}); },
             R"({"RequestUserInfoMsg":{"userIDs":[9000000000]}})"},
            {"nearby request", [] { return std::make_unique<RequestNearbyUserInfoMsg>(); },
             R"({"RequestNearbyUserInfoMsg":{}})"},
            {"room creation writes only the client's members",
             [] {
                 // No accepted invitees are given here, yet the frame still carries
                 // "inviteAcceptedUserIDs" as an empty array; an empty list is written, not left
                 // out.
                 return std::make_unique<PrivateRoomCreationRequestMsg>(
                         RoomInfo(400, 42, 0, 1000, 5000, 4, std::vector<int64_t>{7}));
             },
             R"({"PrivateRoomCreationRequestMsg":{"roomInfo":{"gameID":400,"ownerUserID":42,"buyInCurrencyType":0,)"
             R"("minBuyIn":1000,"maxBuyIn":5000,"maxPlayers":4,"invitedUserIDs":[7],"inviteAcceptedUserIDs":[]}}})"},
            {"invite",
             [] {
                 return std::make_unique<PrivateRoomInviteMsg>(77, 42, std::vector<int64_t>{7, 8});
             },
             R"({"PrivateRoomInviteMsg":{"roomID":77,"fromUserID":42,"toUserIDs":[7,8]}})"},
            {"invite answer", [] { return std::make_unique<PrivateRoomInviteResponseMsg>(77, true); },
             R"({"PrivateRoomInviteResponseMsg":{"roomID":77,"didAccept":true}})"},
            {"play trigger", [] { return std::make_unique<PrivateRoomPlayTriggerFromClientMsg>(77); },
             R"({"PrivateRoomPlayTriggerFromClientMsg":{"roomID":77}})"},
            {"delete own room", [] { return std::make_unique<DeleteMyPrivateRoomMsg>(); },
             R"({"DeleteMyPrivateRoomMsg":{}})"},
            {"user infos use profilePicID",
             [] {
                 // The key is spelled profilePicID in this record but profilePicId in
                 // SelfUserInfoMsg. Making the two alike would change the wire format. The empty
                 // facebookID is written too, as "".
                 UserInfo user;
                 user.userID = 7;
                 user.name = "Ravi";
                 user.facebookID = "";
                 user.profilePicID = 2;
                 return std::make_unique<ResponseUserInfoMsg>(std::vector<UserInfo>{user});
             },
             R"({"ResponseUserInfoMsg":{"userInfos":[{"userID":7,"name":"Ravi","facebookID":"","profilePicID":2}]}})"},
    };
    // The label is the only thing that tells which row failed, because every row runs through this
    // one line.
    for (const auto& c : cases) EXPECT_EQ(c.make()->getJsonMsgString(), c.frame) << c.label;
}

namespace {

// True only when reading throws a runtime_error whose text is exactly "rapidjson exception". A
// read that succeeds, or a runtime_error with other text, gives false; an exception of another
// type passes through and fails the test. The message class has to be named by the caller, since
// nothing in the argument reveals it.
template <class Message>
bool fails(const char* json) {
    try {
        // The message read is dropped at once; only whether the call throws matters.
        Message::createFromJsonObject(parseJson(json));
    } catch (const std::runtime_error& e) {
        return std::string(e.what()) == "rapidjson exception";
    }
    return false;
}

}  // namespace

TEST(RelayMessages, ReadingRules) {
    struct Case {
        const char* label;
        // Each row reduces its checks to one bool, so a failure names the rule by its label but
        // not the member that differed.
        std::function<bool()> holds;
    };
    const Case cases[] = {
            {"user ids: non-integers skipped for user info",
             [] {
                 // The array [1,null,"x",2] comes out as {1,2}: bad elements vanish and the order
                 // of the rest is kept. The next row gives the same text to RequestLiveStatusMsg,
                 // which throws instead, so the two id lists must not share one reading rule.
                 return RequestUserInfoMsg::createFromJsonObject(parseJson(R"({"userIDs":[1,null,"x",2]})"))->userIDs ==
                        std::vector<int64_t>{1, 2};
             }},
            {"user ids: non-integers fail for live status",
             [] { return fails<RequestLiveStatusMsg>(R"({"userIDs":[1,null,"x",2]})"); }},
            {"user ids: not an array reads as empty",
             [] { return RequestLiveStatusMsg::createFromJsonObject(parseJson(R"({"userIDs":5})"))->userIDs.empty(); }},
            {"user info without picture reads 0",
             [] {
                 // The picture default is 0 for a listed user but 3 in the client's own
                 // introduction further down; the two records do not share a default.
                 auto m = ResponseUserInfoMsg::createFromJsonObject(parseJson(R"({"userInfos":[{"userID":3}]})"));
                 return m->userInfos.size() == 1 && m->userInfos[0].profilePicID == 0 && m->userInfos[0].userID == 3;
             }},
            {"user info element that is not an object fails",
             [] { return fails<ResponseNearbyUserInfoMsg>(R"({"userInfos":[3]})"); }},
            {"user info members of the wrong type keep defaults",
             [] {
                 // Leniency applies inside an element: the text "3" is not converted to a number,
                 // so userID stays -1, and the element itself is still kept. An element that is no
                 // object at all, as in the row above, fails the whole message.
                 auto m = ResponseUserInfoMsg::createFromJsonObject(
                         parseJson(R"({"userInfos":[{"userID":"3","name":5}]})"));
                 return m->userInfos[0].userID == -1 && m->userInfos[0].name.empty();
             }},
            {"introduction without picture reads 3, without location -200",
             [] {
                 auto m = SelfUserInfoMsg::createFromJsonObject(parseJson(R"({"userID":42})"));
                 // -200 lies outside the range of real latitudes (90 either way) and longitudes
                 // (180 either way), so an absent location cannot be confused with a real one such
                 // as 0, 0.
                 return m->profilePicId == 3 && m->lat == -200 && m->lon == -200 && m->appVersion == -1 &&
                        !m->geoLocationPresent;
             }},
            {"introduction: null counts as absent",
             [] {
                 // Null is forgiven for the name and the picture only as far as these rows show: a
                 // null userID fails two rows below, while a userID that is missing, as here,
                 // reads -1.
                 auto m = SelfUserInfoMsg::createFromJsonObject(parseJson(R"({"name":null,"profilePicId":null})"));
                 return m->name.empty() && m->profilePicId == 3 && m->userID == -1;
             }},
            {"introduction: a wrong type fails", [] { return fails<SelfUserInfoMsg>(R"({"name":7})"); }},
            {"introduction: a null user id fails", [] { return fails<SelfUserInfoMsg>(R"({"userID":null})"); }},
            {"empty room list is a complete empty list",
             [] {
                 // The absent updateType reads 0, unlike the ids and counts in these messages,
                 // whose default is -1.
                 auto m = RoomInfoMsg::createFromJsonObject(parseJson("{}"));
                 return m->roomInfos.empty() && m->updateType == 0;
             }},
            {"room: players read, a numeric play trigger is false",
             [] {
                 auto m = RoomInfoMsg::createFromJsonObject(
                         parseJson(R"({"roomInfos":[{"roomID":5,"maxPlayers":4,"playTriggered":1}],"updateType":1})"));
                 // playTriggered was sent as the number 1, which is not a JSON boolean, so it
                 // stays false without failing the message. didAccept in the invite answer gets
                 // the same 1 and throws. Members the element lacks, such as the owner and the
                 // port, read -1.
                 return m->roomInfos[0].maxPlayers == 4 && !m->roomInfos[0].playTriggered && m->updateType == 1 &&
                        m->roomInfos[0].ownerUserID == -1 && m->roomInfos[0].serverPort == -1;
             }},
            {"room: invitees must be integers",
             [] { return fails<RoomInfoMsg>(R"({"roomInfos":[{"invitedUserIDs":[1,"2"]}]})"); }},
            {"live status: a text status fails",
             [] { return fails<ResponseLiveStatusMsg>(R"({"statuses":[{"userID":1,"status":"on"}]})"); }},
            {"live status: a text user id reads -1",
             [] {
                 // Both rules meet in one element: userID is lenient, so the text "1" leaves -1,
                 // while status is strict and a text there fails, as the row above shows.
                 auto m = ResponseLiveStatusMsg::createFromJsonObject(
                         parseJson(R"({"statuses":[{"userID":"1","status":2,"gameID":400}]})"));
                 return m->statuses[0].userID == -1 && m->statuses[0].status == 2 && m->statuses[0].gameID == 400;
             }},
            {"own live status absent reads -1s",
             [] {
                 // With no "status" object to read, the nested record is left as constructed, so
                 // -1 marks each of its members as unknown.
                 auto m = LiveStatusFromClientMsg::createFromJsonObject(parseJson("{}"));
                 return m->status.userID == -1 && m->status.status == -1 && m->status.gameID == -1;
             }},
            {"room creation without a room reads -1s",
             [] {
                 auto m = PrivateRoomCreationRequestMsg::createFromJsonObject(parseJson("{}"));
                 return m->roomInfo.gameID == -1 && m->roomInfo.ownerUserID == -1 && m->roomInfo.maxPlayers == -1 &&
                        m->roomInfo.invitedUserIDs.empty();
             }},
            {"invite: ids that are not integers skipped",
             [] {
                 // The text "5" is dropped, not converted, which leaves {4,6}. A room's
                 // invitedUserIDs hold the same kind of id but fail on such an element.
                 auto m = PrivateRoomInviteMsg::createFromJsonObject(parseJson(R"({"toUserIDs":[4,"5",6]})"));
                 return m->toUserIDs == std::vector<int64_t>{4, 6} && m->roomID == -1 && m->fromUserID == -1;
             }},
            {"invite answer: acceptance is strict",
             [] { return fails<PrivateRoomInviteResponseMsg>(R"({"roomID":1,"didAccept":1})"); }},
            {"invite answer: defaults",
             [] {
                 // A missing answer reads as not accepted, so only an explicit true counts as
                 // joining.
                 auto m = PrivateRoomInviteResponseMsg::createFromJsonObject(parseJson("{}"));
                 return m->roomID == -1 && !m->didAccept;
             }},
            {"a message that is not an object fails", [] { return fails<PingMsg>("[]"); }},
            {"empty messages ignore content",
             [] { return DeleteMyPrivateRoomMsg::createFromJsonObject(parseJson(R"({"x":1})")) != nullptr; }},
    };
    // A row that expects success does not catch anything, so an unexpected throw ends the loop and
    // the rows after it do not run.
    for (const auto& c : cases) EXPECT_TRUE(c.holds()) << c.label;
}

// Writes a message and reads its own output, so a key spelled differently by writer and reader
// shows up here. Each value differs from the reader's default of -1 or an empty list; a member
// lost on the way could not pass as read.
TEST(RelayMessages, WrittenMessagesReadBack) {
    RoomInfo room(400, 42, 2, 100, 900, 3, {5, 6});
    // Set after construction because this constructor call takes the invited users only.
    room.inviteAcceptedUserIDs = {5};
    // getJsonString gives the payload without the outer message name, which is the form
    // createFromJsonObject expects; getJsonMsgString would add a level and leave the room unread.
    rapidjson::Document doc = parseJson(PrivateRoomCreationRequestMsg(room).getJsonString().c_str());
    const auto back = PrivateRoomCreationRequestMsg::createFromJsonObject(doc);
    EXPECT_EQ(back->roomInfo.gameID, 400);
    EXPECT_EQ(back->roomInfo.ownerUserID, 42);
    EXPECT_EQ(back->roomInfo.buyInCurrencyType, 2);
    EXPECT_EQ(back->roomInfo.minBuyIn, 100);
    EXPECT_EQ(back->roomInfo.maxBuyIn, 900);
    EXPECT_EQ(back->roomInfo.maxPlayers, 3);
    EXPECT_EQ(back->roomInfo.invitedUserIDs, (std::vector<int64_t>{5, 6}));
    EXPECT_EQ(back->roomInfo.inviteAcceptedUserIDs, (std::vector<int64_t>{5}));
    // What the relay assigns is never written by the client.
    for (const char* key : {"roomID", "secretKey", "creationTimeMs", "serverIP", "serverPort", "playTriggered"})
        EXPECT_FALSE(doc["roomInfo"].HasMember(key)) << key;

    // This replaces the room document, so the checks on its missing keys have to come before it.
    // The location flag is false, yet the coordinates below read back as 1.25 and 2.5, not -200:
    // they are written whatever the flag says. Both numbers are exact in binary, which lets them
    // be compared for equality.
    doc = parseJson(SelfUserInfoMsg(9, 101, "a", "n", "f", 4, false, 1.25, 2.5).getJsonString().c_str());
    const auto self = SelfUserInfoMsg::createFromJsonObject(doc);
    EXPECT_EQ(self->userID, 9);
    EXPECT_EQ(self->appVersion, 101);
    EXPECT_EQ(self->profilePicId, 4);
    EXPECT_EQ(self->lat, 1.25);
    EXPECT_EQ(self->lon, 2.5);
}
