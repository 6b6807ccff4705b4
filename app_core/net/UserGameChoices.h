#pragma once

#include <cstdint>
#include <memory>

#include "app_core/foundation/EGameId.h"

namespace flatbuffers {
class FlatBufferBuilder;
}

// How a player joins: an ordinary game, a private room the player creates, or the room whose id the
// request carries.
enum EJoinAS : int {
    JOIN_AS_NORMAL = 0,
    JOIN_AS_CREATE_PRIVATE_ROOM = 2,
    JOIN_AS_ROOM_WITH_ID = 3,
};

// How the game was started: the default choices (start-up, intro tutorial), the main menus (and the
// bots' requests), or a private room.
enum EGameMode : int {
    GAME_MODE_DEFAULT = 1,
    GAME_MODE_MENU = 2,
    GAME_MODE_PRIVATE_ROOM = 3,
};

// The game-independent part of a join request.
class UserGameChoices {
public:
    virtual ~UserGameChoices() = default;

    virtual void initialize(long preferredRoomId, EJoinAS joinMode, EGameId gameId, EGameMode gameMode, long amount,
                            long entryAmount, bool tutorial, signed char players);
    virtual int getNumConnections() = 0;
    virtual void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& builder) = 0;

    int64_t getPreferredRoomId() const { return m_preferredRoomId; }
    EJoinAS getJoinMode() const { return m_joinMode; }
    EGameId getGameId() const { return m_gameId; }
    int64_t getAmount() const { return m_amount; }
    int64_t getEntryAmount() const { return m_entryAmount; }
    signed char getPlayers() const { return m_players; }
    bool isTutorial() const { return m_tutorial; }
    signed char getRoomByte() const { return m_roomByte; }
    int64_t getRoomId() const { return m_roomId; }
    EGameMode getGameMode() const { return m_gameMode; }

    // What the rooms call these fields: the amount carries the friend's user id, the tutorial flag
    // asks for bots only, the room byte is the intro tutorial step and the room id the private room key.
    int64_t getFriendUserId() const { return m_amount; }
    bool isBotsOnly() const { return m_tutorial; }
    signed char getTutorialStep() const { return m_roomByte; }
    int64_t getPrivateRoomKey() const { return m_roomId; }
    void setFriendUserId(int64_t value) { m_amount = value; }
    void setBotsOnly(bool value) { m_tutorial = value; }
    void setTutorialStep(signed char value) { m_roomByte = value; }
    void setPrivateRoomKey(int64_t value) { m_roomId = value; }

    void setPreferredRoomId(int64_t value) { m_preferredRoomId = value; }
    void setJoinMode(EJoinAS value) { m_joinMode = value; }
    void setGameId(EGameId value) { m_gameId = value; }
    void setAmount(int64_t value) { m_amount = value; }
    void setEntryAmount(int64_t value) { m_entryAmount = value; }
    void setPlayers(signed char value) { m_players = value; }
    void setTutorial(bool value) { m_tutorial = value; }
    void setRoomByte(signed char value) { m_roomByte = value; }
    void setRoomId(int64_t value) { m_roomId = value; }
    void setGameMode(EGameMode value) { m_gameMode = value; }

protected:
    int64_t m_preferredRoomId = -1;
    EJoinAS m_joinMode = JOIN_AS_NORMAL;
    EGameId m_gameId = EGameId::NONE;
    int64_t m_amount = -1;
    int64_t m_entryAmount = 0;
    signed char m_players = 2;
    bool m_tutorial = false;
    signed char m_roomByte = -1;
    int64_t m_roomId = -1;
    EGameMode m_gameMode = GAME_MODE_DEFAULT;
};
