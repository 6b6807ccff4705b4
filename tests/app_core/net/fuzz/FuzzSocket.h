#pragma once
// A socket for the fuzz targets: one end of a socket pair, adopted as an accepted, connected
// connection. Its descriptor closes on the thread that drops the socket (a socket pair never
// lingers), so no closing thread outlives the input and counts as its leak.
#include "app_core/net/EncryptedSocket.h"

class FuzzSocket : public EncryptedSocket {
public:
    void adopt(int fd) {
        adoptDescriptor(fd);
        setConnected(true);
        setCloseInline();
    }
};
