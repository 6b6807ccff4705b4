#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

// The game server's ban list: user ids banned for good, user ids of isolated hackers (admitted, but
// only ever placed with each other) and banned IP addresses. Read from a JSON file.
//
// No lock of its own: the loop queries it under the server lock, and reloads run under that lock.
class BannedUserDetails {
public:
    static BannedUserDetails* getIns();

    // Tests make their own lists; the game server uses getIns().
    BannedUserDetails() = default;

    // Remembers the file and reads it. False when the file cannot be read or is not a JSON object;
    // the lists are then unchanged.
    bool readDetailsFromFile(std::string fileName);
    // Replaces all three lists at once; false (lists unchanged) when the text is not a JSON object.
    bool readDetailsFromData(const char* json);
    // Reads the remembered file again. False when no file was named yet or reading it failed.
    bool reload();

    bool isPermanentlyBanned(int64_t userId) const { return permanentBannedUserIds.count(userId) != 0; }
    bool isIsolatedHacker(int64_t userId) const { return hackersIsolated.count(userId) != 0; }
    bool isBannedIPAddress(const std::string& address) const { return bannedIPAddresses.count(address) != 0; }

    const std::string& getFileName() const { return m_fileName; }

    std::unordered_set<int64_t> permanentBannedUserIds;
    std::unordered_set<int64_t> hackersIsolated;
    std::unordered_set<std::string> bannedIPAddresses;

private:
    std::string m_fileName;
};
