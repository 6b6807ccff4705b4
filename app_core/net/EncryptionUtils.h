#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Static arithmetic of the key agreement and the XOR stream of the game protocol.
class EncryptionUtils {
public:
    // Modulus of the key agreement: the largest prime below 2^64.
    static constexpr uint64_t P = 0xFFFFFFFFFFFFFFC5ULL;  // 2^64 - 59
    static constexpr uint64_t G = 5;

    // a^b mod P; operands above P are reduced first; b == 0 gives 1.
    static uint64_t powmodp(uint64_t a, uint64_t b);
    // A uniformly random 64-bit value from the operating system's random source. Private values of
    // the key agreement must not be predictable from the seeded C generator.
    static uint64_t randomint64();

    // out[i] = data[i] ^ key[(start + i) % keyLength]; returns the next key position. With an empty
    // key the bytes pass unchanged and the position stays.
    static int XOREncryptWithMalloc(const char* data, size_t length, const char* key, size_t keyLength, char* out,
                                    int start);
    static int XOREncryptInPlace(char* buffer, size_t length, const char* key, size_t keyLength, int start);

    // Self-test: 100 exchanges between random private values; prints both secrets of each.
    static void runTests();
};

// One connection's key agreement and its two running key positions.
class EncryptionContext {
public:
    // Both positions to 0, a fresh private value and its public value.
    void init();
    uint64_t getA() const { return m_publicValue; }
    void setB(uint64_t peerValue) { m_peerValue = peerValue; }
    // secret = B^private mod P; the key text is its decimal form.
    void calculateSecret();

    // A newly malloc'ed ciphered copy (the caller frees it); advances the send position.
    char* XOREncryptMallocToSend(const char* data, size_t length);
    // Ciphers in place; advances the send position.
    void XOREncryptInPlaceToSend(char* buffer, size_t length);
    // Deciphers in place; advances the receive position.
    void XOREncryptBuffInPlaceOnReceive(char* buffer, size_t length);

    uint64_t getSecret() const { return m_secret; }
    const std::string& getKeyText() const { return m_keyText; }
    int getSendPosition() const { return m_sendPosition; }
    int getReceivePosition() const { return m_receivePosition; }

private:
    uint64_t m_privateValue = 0;
    uint64_t m_publicValue = 0;
    uint64_t m_peerValue = 0;
    uint64_t m_secret = 0;
    std::string m_keyText;
    int m_receivePosition = 0;
    int m_sendPosition = 0;
};
