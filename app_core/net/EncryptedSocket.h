#pragma once

#include <atomic>
#include <memory>

#include "app_core/net/BufferSocket.h"
#include "app_core/net/EncryptionUtils.h"

// A BufferSocket whose exact-length send and receive pass every byte through the connection's XOR
// stream once the handshake has switched encryption on.
class EncryptedSocket : public BufferSocket {
public:
    std::shared_ptr<Socket> createNew() override;
    // Ciphers and sends. When not every byte goes out, the send position has already moved past
    // bytes the peer will never see: the connection is closed rather than left desynchronised.
    int sendExact(char* data, int length) override;
    int readExact(char* buffer, int length) override;

    bool isEncryptionOn() const { return m_encryptionOn.load(); }
    void setEncryptionOn(bool on) { m_encryptionOn.store(on); }
    EncryptionContext& getEncryptionContext() { return m_context; }

private:
    std::atomic<bool> m_encryptionOn{false};
    EncryptionContext m_context;
};
