// The server side of the handshake fed with arbitrary client bytes: the banner, the key-agreement
// messages and the challenge, on a socket pair. Whatever comes, the handshake ends (the input's end
// is the peer closing), never reads out of bounds, and succeeds only on a well-formed exchange.
// Input: 1 byte whose lowest bit is the server's encryption switch, then the client's bytes.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSocket.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/LudoFlatBufferValidator.h"
#include "app_core/net/ServerLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ServerLog::setLogLevel(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A whole exchange is some 300 bytes; the socket pair's buffer takes far more than this at once.
    if (size < 1 || size > 4096) {
        return 0;
    }
    const bool encryption = (data[0] & 1) != 0;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        return 0;
    }
    // The client's whole side is written, then its end closes: every read past it fails.
    size_t sent = 0;
    while (sent < size - 1) {
        const ssize_t n = ::send(fds[1], data + 1 + sent, size - 1 - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fds[1], SHUT_WR);

    auto socket = std::make_shared<FuzzSocket>();
    socket->adopt(fds[0]);
    LudoFlatBufferValidator validator;
    bool ok = false;
    try {
        ok = ServerHandShaker(socket, encryption, &validator).shakeHands();
    } catch (const SocketException&) {
        ok = false;
    }
    // A success needs one of the two banners first.
    if (ok && (size - 1 < static_cast<size_t>(kBannerSize) ||
               (std::memcmp(data + 1, "PRO 001.001\n", 12) != 0 && std::memcmp(data + 1, "PRO 001.002\n", 12) != 0))) {
        __builtin_trap();
    }
    // The cipher comes on only with the switch on, after a 1.2 banner (a challenge that fails after
    // it leaves it on, and the connection is dropped).
    if (socket->isEncryptionOn() && (!encryption || size - 1 < static_cast<size_t>(kBannerSize) ||
                                     std::memcmp(data + 1, "PRO 001.002\n", 12) != 0)) {
        __builtin_trap();
    }
    socket->Close();
    ::close(fds[1]);
    return 0;
}
