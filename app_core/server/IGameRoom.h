#pragma once

#include <memory>
#include <string>

class ClientInfo;

// A room as the server core and the message validators see it: what they call on the room a client
// sits in, and no more. Holds no data; the game layer's rooms (GameRoom) implement it and keep the
// rest of a room to themselves. Everything runs on the game-logic thread under the server lock.
class IGameRoom {
public:
    virtual ~IGameRoom() = default;

    virtual long getId() const = 0;
    // The record of the client with that session id in this room, or null.
    virtual std::shared_ptr<ClientInfo> getClientOfId(long sid) const = 0;
    // A chat line (message 16) from the sender, once it has been relayed to the room.
    virtual void chatFromClient(long sid, const std::string& text) = 0;
    // A buy-in (message 28) from the sender.
    virtual void onBuyInFromUser(long sid, long amount) = 0;
    // Asks for the room's game state to go out with the next tick (after a seat was taken back).
    virtual void setGSBroadCastPending(bool pending) = 0;
};

// What the server core asks of the game layer's room manager: the room a client's room id names.
class IRoomManager {
public:
    // The room with that id, or null.
    virtual IGameRoom* getRoomWithId(long roomId) = 0;
    virtual ~IRoomManager() = default;
};
