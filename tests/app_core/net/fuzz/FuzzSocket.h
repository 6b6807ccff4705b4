#pragma once
// A socket for the fuzz targets: one end of a socket pair, adopted as an accepted, connected
// connection.
#include "app_core/net/EncryptedSocket.h"

class FuzzSocket : public EncryptedSocket {
public:
    void adopt(int fd) {
        adoptDescriptor(fd);
        setConnected(true);
    }
};
