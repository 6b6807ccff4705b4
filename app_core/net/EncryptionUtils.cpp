/*
 * Agrees on a shared secret by Diffie-Hellman and ciphers the connection's bytes with it. A
 * context is used in order: init draws the private value and derives the public one, the peer's
 * public value is stored, calculateSecret makes the key, and then the XOR methods run. Sending and
 * receiving keep separate positions in the same key, because the two directions advance
 * independently.
 */
#include "app_core/net/EncryptionUtils.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "app_core/foundation/Log.h"

namespace {

uint64_t mulmodp(uint64_t a, uint64_t b) {
    // The product can need 128 bits; in 64 it would wrap before the remainder is taken.
    return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) % EncryptionUtils::P);
}

}  // namespace

uint64_t EncryptionUtils::powmodp(uint64_t a, uint64_t b) {
    if (a > P) {
        a -= P;
    }
    uint64_t result = 1 % P;
    uint64_t base = a % P;
    // Square and multiply, one step per bit of b: for b = 5, binary 101, the result takes in a and
    // a^4 and skips a^2.
    while (b > 0) {
        if (b & 1U) {
            result = mulmodp(result, base);
        }
        base = mulmodp(base, base);
        b >>= 1U;
    }
    return result;
}

uint64_t EncryptionUtils::randomint64() {
    uint64_t value = 0;
    auto* out = reinterpret_cast<unsigned char*>(&value);
    size_t got = 0;
    while (got < sizeof(value)) {
        // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the
        // loop goes on until all eight are filled.
        ssize_t n = getrandom(out + got, sizeof(value) - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // No usable random source: refuse to agree on a guessable key.
            throw std::runtime_error("no system random source");
        }
        got += static_cast<size_t>(n);
    }
    return value;
}

int EncryptionUtils::XOREncryptWithMalloc(const char* data, size_t length, const char* key, size_t keyLength, char* out,
                                          int start) {
    // With an empty key the bytes pass through unchanged and the position stays put.
    if (keyLength == 0) {
        if (length > 0 && out != data) {
            std::memmove(out, data, length);
        }
        return start;
    }
    // The returned position continues the key in the next call: with a key of 5 bytes, start 3 and
    // 4 bytes of data, it uses key bytes 3, 4, 0, 1 and returns 2.
    size_t pos = static_cast<size_t>(start) % keyLength;
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<char>(data[i] ^ key[pos]);
        if (++pos == keyLength) {
            pos = 0;
        }
    }
    return static_cast<int>(pos);
}

// XOR undoes itself, so the same call ciphers and deciphers, given the same key and start.
int EncryptionUtils::XOREncryptInPlace(char* buffer, size_t length, const char* key, size_t keyLength, int start) {
    return XOREncryptWithMalloc(buffer, length, key, keyLength, buffer, start);
}

void EncryptionUtils::runTests() {
    for (int i = 0; i < 100; ++i) {
        uint64_t a = randomint64();
        uint64_t b = randomint64();
        // Both orders give G^(ab) mod P, so each logged line shows the same secret twice.
        uint64_t s1 = powmodp(powmodp(G, b), a);
        uint64_t s2 = powmodp(powmodp(G, a), b);
        Log::outf("a=%llu b=%llu s1=%llu s1=%llu\n", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b), static_cast<unsigned long long>(s1),
                  static_cast<unsigned long long>(s2));
        Log::out("\n");
    }
}

void EncryptionContext::init() {
    m_receivePosition = 0;
    m_sendPosition = 0;
    // Zero is redrawn because G^0 is 1, which would make the public value and the secret 1
    // whatever the peer sends.
    do {
        m_privateValue = EncryptionUtils::randomint64();
    } while (m_privateValue == 0);
    m_publicValue = EncryptionUtils::powmodp(EncryptionUtils::G, m_privateValue);
}

void EncryptionContext::calculateSecret() {
    m_secret = EncryptionUtils::powmodp(m_peerValue, m_privateValue);
    // The key is the secret's decimal text, so its length varies: a secret of 1234 would give the
    // four bytes "1234".
    m_keyText = std::to_string(m_secret);
}

char* EncryptionContext::XOREncryptMallocToSend(const char* data, size_t length) {
    // malloc(0) may return null, so at least one byte is requested and null can only mean failure.
    // The caller releases the result with std::free.
    char* out = static_cast<char*>(std::malloc(length > 0 ? length : 1));
    if (out == nullptr) {
        return nullptr;
    }
    m_sendPosition = EncryptionUtils::XOREncryptWithMalloc(data, length, m_keyText.data(), m_keyText.size(), out,
                                                           m_sendPosition);
    return out;
}

void EncryptionContext::XOREncryptInPlaceToSend(char* buffer, size_t length) {
    m_sendPosition =
            EncryptionUtils::XOREncryptInPlace(buffer, length, m_keyText.data(), m_keyText.size(), m_sendPosition);
}

void EncryptionContext::XOREncryptBuffInPlaceOnReceive(char* buffer, size_t length) {
    m_receivePosition =
            EncryptionUtils::XOREncryptInPlace(buffer, length, m_keyText.data(), m_keyText.size(), m_receivePosition);
}
