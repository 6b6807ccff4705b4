/*
 * Adds the cipher to the exact-length socket calls: sending ciphers a copy, reading deciphers in
 * place, and both advance positions kept in the shared context. Both ends must switch encryption
 * on at the same byte of the stream.
 */
#include "app_core/net/EncryptedSocket.h"

#include <cstdlib>

std::shared_ptr<Socket> EncryptedSocket::createNew() { return std::make_shared<EncryptedSocket>(); }

int EncryptedSocket::sendExact(char* data, int length) {
    if (data == nullptr || length < 1) {
        return 0;
    }
    if (!m_encryptionOn.load()) {
        return Socket::sendExact(data, length);
    }
    // Ciphering a copy leaves the caller's data readable.
    char* ciphered = m_context.XOREncryptMallocToSend(data, static_cast<size_t>(length));
    if (ciphered == nullptr) {
        setError(true);
        Close();
        return 0;
    }
    int sent = Socket::sendExact(ciphered, length);
    std::free(ciphered);
    if (sent != length) {
        setError(true);
        Close();
    }
    return sent;
}

int EncryptedSocket::readExact(char* buffer, int length) {
    int n = Socket::readExact(buffer, length);
    // Only the n bytes received are deciphered, which keeps the receive position in step with the
    // sender.
    if (m_encryptionOn.load() && n > 0) {
        m_context.XOREncryptBuffInPlaceOnReceive(buffer, static_cast<size_t>(n));
    }
    return n;
}
