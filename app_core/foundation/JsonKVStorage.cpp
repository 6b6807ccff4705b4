#include "app_core/foundation/JsonKVStorage.h"

#include <filesystem>

#include "app_core/foundation/Log.h"
#include "engine/platform/FileUtils.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

std::string JsonKVStorage::getFullPath() const {
    std::string folder = eng::FileUtils::getInstance()->getWritablePath();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/" + m_fileName;
}

bool JsonKVStorage::isFileExist() const { return eng::FileUtils::getInstance()->isFileExist(getFullPath()); }

std::string JsonKVStorage::getFileContent() const {
    // A missing file is the normal first-run case, not something to report.
    if (!isFileExist()) return std::string();
    eng::Data data = eng::FileUtils::getInstance()->getDataFromFile(getFullPath());
    if (data.isNull()) return std::string();
    return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

JsonKVStorage::ELoad JsonKVStorage::loadFromFile() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = getFullPath();
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
        return ELoad::MISSING;
    }
    const eng::Data data = files->getDataFromFile(path);
    rapidjson::Document doc;
    if (!data.isNull() && data.getSize() > 0) doc.Parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    if (data.isNull() || data.getSize() == 0 || doc.HasParseError() || !doc.IsObject()) {
        const std::string aside = files->keepDamagedAside(path);
        Log::device("JsonKVStorage: " + path + " is empty, unreadable or damaged; kept as " +
                    (aside.empty() ? std::string("(could not be moved)") : aside));
        return ELoad::DAMAGED;
    }
    loadFromJsonObject(doc);
    return ELoad::LOADED;
}

void JsonKVStorage::loadFromJsonObject(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        if (!it->name.IsString()) continue;
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& v = it->value;
        if (v.IsBool()) {
            m_bools[key] = v.GetBool();
        } else if (v.IsString()) {
            m_strings[key] = std::string(v.GetString(), v.GetStringLength());
        } else if (v.IsInt64()) {
            m_integers[key] = v.GetInt64();
        }
    }
}

void JsonKVStorage::getJsonObject(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) const {
    if (!value.IsObject()) value.SetObject();
    for (const auto& [k, v] : m_bools)
        value.AddMember(rapidjson::Value(k.c_str(), allocator), rapidjson::Value(v), allocator);
    for (const auto& [k, v] : m_integers)
        value.AddMember(rapidjson::Value(k.c_str(), allocator), rapidjson::Value(static_cast<int64_t>(v)), allocator);
    for (const auto& [k, v] : m_strings)
        value.AddMember(rapidjson::Value(k.c_str(), allocator),
                        rapidjson::Value(v.c_str(), static_cast<rapidjson::SizeType>(v.size()), allocator), allocator);
}

std::string JsonKVStorage::getJsonString() const {
    rapidjson::Document doc;
    doc.SetObject();
    getJsonObject(doc, doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool JsonKVStorage::flushToFile() {
    // Synced: what these files hold (the power counts) is credited by reward claims, and a claim's
    // journal entry goes once its credits are saved; a count lost to a power cut after that is a
    // prize lost.
    if (!eng::FileUtils::getInstance()->writeStringToFile(getJsonString(), getFullPath(), true)) {
        Log::device("fopen failed");
        return false;
    }
    return true;
}

void JsonKVStorage::setBoolForKey(const std::string& key, bool value) {
    m_bools[key] = value;
    flushToFile();
}
void JsonKVStorage::setIntegerForKey(const std::string& key, int value) {
    m_integers[key] = value;
    flushToFile();
}
void JsonKVStorage::setInt64ForKey(const std::string& key, long value) {
    m_integers[key] = value;
    flushToFile();
}
void JsonKVStorage::setStringForKey(const std::string& key, const std::string& value) {
    m_strings[key] = value;
    flushToFile();
}

bool JsonKVStorage::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = m_bools.find(key);
    return it == m_bools.end() ? defaultValue : it->second;
}
int JsonKVStorage::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = m_integers.find(key);
    return it == m_integers.end() ? defaultValue : static_cast<int>(static_cast<uint32_t>(it->second));
}
long JsonKVStorage::getInt64ForKey(const std::string& key, long defaultValue) const {
    auto it = m_integers.find(key);
    return it == m_integers.end() ? defaultValue : static_cast<long>(it->second);
}
std::string JsonKVStorage::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = m_strings.find(key);
    return it == m_strings.end() ? defaultValue : it->second;
}
