/*
 * Loads banned user ids, isolated user ids and banned IP addresses from one JSON object into
 * in-memory sets. readDetailsFromFile remembers the file name and passes the text to
 * readDetailsFromData, and reload repeats that with the remembered name. A load that fails returns
 * false and leaves the previous sets in force.
 */
#include "app_core/server/BannedUserDetails.h"

#include <cstdlib>

#include <rapidjson/document.h>

#include "app_core/foundation/Utils.h"
#include "app_core/net/ServerLog.h"

namespace {

// A missing or non-array member is not an error: the output stays empty, and so does the list
// after the swap. Elements of another type are skipped, so [12, "13", 4.5] yields only 12.
void readIds(const rapidjson::Document& doc, const char* member, std::unordered_set<int64_t>& out) {
    auto it = doc.FindMember(member);
    if (it == doc.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& element : it->value.GetArray()) {
        if (element.IsInt64()) out.insert(element.GetInt64());
    }
}

void readTexts(const rapidjson::Document& doc, const char* member, std::unordered_set<std::string>& out) {
    auto it = doc.FindMember(member);
    if (it == doc.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& element : it->value.GetArray()) {
        // The explicit length keeps the text whole even if it contains a zero character.
        if (element.IsString()) out.emplace(element.GetString(), element.GetStringLength());
    }
}

}  // namespace

BannedUserDetails* BannedUserDetails::getIns() {
    static BannedUserDetails instance;
    return &instance;
}

bool BannedUserDetails::readDetailsFromFile(std::string name) {
    // Stored before reading, so reload can retry a file that could not be read the first time.
    m_fileName = std::move(name);
    ServerLog::log(LOGLEVEL_INFO, "Loading banned user list from file:" + m_fileName);
    unsigned long length = 0;
    unsigned char* data = Utils::getFileData(m_fileName, "r", &length);
    if (data == nullptr) {
        ServerLog::log(LOGLEVEL_INFO, "BannedUserDetails: file data nullptr");
        return false;
    }
    // getFileData terminates the buffer after its last byte.
    const bool ok = readDetailsFromData(reinterpret_cast<const char*>(data));
    // The sets hold their own copies, so the buffer can go once parsing is done.
    std::free(data);
    return ok;
}

bool BannedUserDetails::readDetailsFromData(const char* json) {
    rapidjson::Document doc;
    if (json != nullptr) doc.Parse(json);
    // The null test comes first because doc is unparsed in that case; the object test is needed
    // because FindMember requires an object.
    if (json == nullptr || doc.HasParseError() || !doc.IsObject()) {
        ServerLog::log(LOGLEVEL_ERROR,
                       "BannedUserDetails::Loading file error, json not correct, check if you added \n at the end");
        return false;
    }
    // Build the new lists aside and swap them in together, so a reader never sees a mix.
    std::unordered_set<int64_t> banned;
    std::unordered_set<int64_t> hackers;
    std::unordered_set<std::string> addresses;
    readIds(doc, "permanentBannedUserIds", banned);
    readIds(doc, "hackersIsolated", hackers);
    readTexts(doc, "bannedIPAddresses", addresses);
    permanentBannedUserIds.swap(banned);
    hackersIsolated.swap(hackers);
    bannedIPAddresses.swap(addresses);

    ServerLog::log(LOGLEVEL_INFO, "BannedUserDetails: number of permanently banned users = " +
                                          std::to_string(permanentBannedUserIds.size()));
    ServerLog::log(LOGLEVEL_INFO, "BannedUserDetails: Isolated hackers = " + std::to_string(hackersIsolated.size()));
    return true;
}

bool BannedUserDetails::reload() {
    ServerLog::log(LOGLEVEL_INFO, "Loading banned user list from file:" + m_fileName);
    // Without an earlier readDetailsFromFile there is no name to load from, and the sets stay
    // unchanged.
    if (m_fileName.empty()) return false;
    return readDetailsFromFile(m_fileName);
}
