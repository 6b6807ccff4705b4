/*
 * Checks at startup that the packaged configuration and static database are usable, and answers
 * settings from the configuration. checkConfiguration reads the base INI file, takes app_id and
 * env from it to name the second file, and merges both into one map. That map replaces the shared
 * settings only after both files pass, so setting returns its fallback until a check has
 * succeeded. Problems travel up as text, and an empty string means success.
 */
#include "Classes/shell/PackagedFiles.h"

#include "app_core/foundation/StaticDatabase.h"
#include "engine/platform/FileUtils.h"

namespace {

std::map<std::string, std::string>& settings() {
    static std::map<std::string, std::string> values;
    return values;
}

std::string trim(const std::string& text) {
    // A carriage return counts as blank here, so files with Windows line endings read the same as
    // others.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Reads one packaged INI file into values; empty, or the line that says what is wrong.
std::string readIniFile(const std::string& name, std::map<std::string, std::string>& values) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    if (path.empty()) return "the packaged configuration " + name + " is missing";
    const eng::Data data = files->getDataFromFile(path);
    if (data.isNull()) return "the packaged configuration " + name + " cannot be read";
    if (data.getSize() == 0) return "the packaged configuration " + name + " is damaged: it is empty";
    const std::string text(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    // Pairs read before a bad line stay in values, so a caller must not use the map once a problem
    // is returned.
    const std::string problem = PackagedFiles::checkIniText(text, values);
    if (!problem.empty()) return "the packaged configuration " + name + " is damaged: " + problem;
    return std::string();
}

}  // namespace

std::string PackagedFiles::environmentConfigName(const std::string& appId, const std::string& env) {
    return "appconfig." + appId + "." + env + ".ini";
}

std::string PackagedFiles::checkIniText(const std::string& text, std::map<std::string, std::string>& values) {
    if (text.find('\0') != std::string::npos) return "it holds binary data";
    size_t start = 0;
    for (int lineNumber = 1; start <= text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // Section names are dropped, so equal keys in different sections share one entry and the
        // later one wins.
        if (line[0] == '[') {
            if (line.back() != ']') return "line " + std::to_string(lineNumber) + " opens a section it does not close";
            continue;
        }
        // The first of the two signs splits the line: "a=b:c" gives key "a" and value "b:c". A
        // sign at position 0 leaves no key and is refused, while "a=" passes with an empty value.
        const size_t separator = line.find_first_of("=:");
        if (separator == std::string::npos || separator == 0)
            return "line " + std::to_string(lineNumber) + " is not a key and a value";
        values[trim(line.substr(0, separator))] = trim(line.substr(separator + 1));
    }
    return std::string();
}

std::string PackagedFiles::checkConfiguration() {
    std::map<std::string, std::string> values;
    std::string problem = readIniFile(kBaseConfig, values);
    if (!problem.empty()) return problem;
    const auto appId = values.find("app_id");
    const auto env = values.find("env");
    if (appId == values.end() || env == values.end() || appId->second.empty() || env->second.empty())
        return std::string("the packaged configuration ") + kBaseConfig + " is damaged: it names no app_id and env";
    // The file name is built before the second read starts, as that read may overwrite app_id or
    // env in the same map.
    problem = readIniFile(environmentConfigName(appId->second, env->second), values);
    if (!problem.empty()) return problem;
    settings() = std::move(values);
    return std::string();
}

std::string PackagedFiles::checkStaticDatabase() {
    const std::string name = EDatabaseType_toString(STATIC) + ".db";
    // Copied over the writable copy at every start (the registry's first use copies it too).
    if (!DBConnectionManager::getInstance()->initStaticDBConnection())
        return "the packaged static database " + name + " is missing or cannot be opened";
    if (DbCurrencyLevel::getLevel(COIN, 0) == nullptr)
        return "the packaged static database " + name + " is damaged: it holds no coin levels";
    return std::string();
}

std::string PackagedFiles::setting(const std::string& key, const std::string& fallback) {
    const auto it = settings().find(key);
    // A key that is present with an empty value counts as unset.
    return it == settings().end() || it->second.empty() ? fallback : it->second;
}

std::string PackagedFiles::privacyPolicyUrl() { return setting("privacy_policy_url"); }
std::string PackagedFiles::userAgreementUrl() { return setting("user_agreement_url"); }
