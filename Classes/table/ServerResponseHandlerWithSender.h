#pragma once
// The receiver of every message and connection event of several connections: each call names the
// connection it came from.

#include "app_core/net/RfbMessages.h"

class ServerResponseHandlerWithSender {
public:
    virtual ~ServerResponseHandlerWithSender() = default;
    // For a server message the payload is the received buffer (header.length bytes), valid only
    // during the call; connection events (9, 10, 38) carry none.
    virtual void OnServerResponse(rfbClientToServerMsg header, char* payload, void* sender) = 0;
};
