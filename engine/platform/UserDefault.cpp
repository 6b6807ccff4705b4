#include "engine/platform/UserDefault.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
std::mutex g_instanceMutex;
std::unique_ptr<UserDefault> g_instance;

template <class T>
std::optional<T> parseNumber(const std::string& s) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance) g_instance.reset(new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName));
    return g_instance.get();
}

void UserDefault::destroyInstance() {
    std::lock_guard lock(g_instanceMutex);
    g_instance.reset();
}

UserDefault::UserDefault(std::string path) : m_path(std::move(path)) { load(); }

void UserDefault::load() {
    // The store is only ever replaced whole by a rename, so the file is the last complete write; the
    // temporary of a write that a kill interrupted is never read (the writable folder is cleared of
    // such leftovers at the start of a run).
    FileUtils* files = FileUtils::getInstance();
    std::error_code ec;
    if (std::filesystem::symlink_status(m_path, ec).type() == std::filesystem::file_type::not_found) return;
    // Anything else that is not a JSON object of strings (empty, cut short, garbage, a directory, a file
    // that cannot be read) is kept aside before the first write replaces it, and the app starts afresh.
    Data d = files->getDataFromFile(m_path);
    const char* problem = nullptr;
    rapidjson::Document doc;
    if (d.isNull() || d.getSize() == 0) {
        problem = "empty or unreadable";
    } else {
        doc.Parse(reinterpret_cast<const char*>(d.getBytes()), d.getSize());
        if (doc.HasParseError() || !doc.IsObject()) problem = "damaged";
    }
    if (problem != nullptr) {
        const std::string aside = files->keepDamagedAside(m_path);
        eng::log("UserDefault: the preferences %s are %s; kept as %s, starting with none", m_path.c_str(), problem,
                 aside.empty() ? "(could not be moved)" : aside.c_str());
        return;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        if (it->value.IsString())
            m_values.emplace(std::string(it->name.GetString(), it->name.GetStringLength()),
                             std::string(it->value.GetString(), it->value.GetStringLength()));
    }
}

bool UserDefault::save() {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    for (const auto& [k, v] : m_values) {
        w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
        w.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
    }
    w.EndObject();
    // Synced before the rename: every caller keeps a change for good at once (a preference set is
    // followed by a flush), so one synced write per change is the whole cost.
    m_unsaved = !FileUtils::getInstance()->writeDataToFile(buf.GetString(), buf.GetSize(), m_path, true);
    if (m_unsaved) eng::log("UserDefault: could not write %s", m_path.c_str());
    return !m_unsaved;
}

std::optional<std::string> UserDefault::raw(const char* key) const {
    if (!key) return std::nullopt;
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

void UserDefault::put(const char* key, std::string value) {
    if (!key) return;
    std::lock_guard lock(m_mutex);
    auto [it, inserted] = m_values.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value) return;
        it->second = std::move(value);
    }
    if (m_groupDepth > 0) {
        m_groupDirty = true;
        return;
    }
    save();
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
    auto v = raw(key);
    if (!v) return defaultValue;
    if (*v == "true") return true;
    if (*v == "false") return false;
    if (auto n = parseNumber<long long>(*v)) return *n != 0;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
    auto v = raw(key);
    if (!v) return defaultValue;
    if (auto n = parseNumber<int>(*v)) return *n;
    if (auto d = parseNumber<double>(*v)) return static_cast<int>(*d);
    return defaultValue;
}

long long UserDefault::getInteger64ForKey(const char* key, long long defaultValue) const {
    auto v = raw(key);
    if (!v) return defaultValue;
    if (auto n = parseNumber<long long>(*v)) return *n;
    return defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) const {
    auto v = raw(key);
    if (!v) return defaultValue;
    if (auto d = parseNumber<double>(*v)) return *d;
    return defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const {
    auto v = raw(key);
    return v ? *v : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { put(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const char* key, int value) { put(key, std::to_string(value)); }
void UserDefault::setInteger64ForKey(const char* key, long long value) { put(key, std::to_string(value)); }
void UserDefault::setDoubleForKey(const char* key, double value) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    put(key, ec == std::errc() ? std::string(buf, p) : std::to_string(value));
}
void UserDefault::setFloatForKey(const char* key, float value) { setDoubleForKey(key, value); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { put(key, value); }

bool UserDefault::hasKey(const char* key) const { return raw(key).has_value(); }

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    std::lock_guard lock(m_mutex);
    if (m_values.erase(key) == 0) return;
    if (m_groupDepth > 0) {
        m_groupDirty = true;
        return;
    }
    save();
}

bool UserDefault::flush() {
    std::lock_guard lock(m_mutex);
    // The group's end writes, synced, what was changed inside it.
    if (m_groupDepth > 0) return true;
    // Each change was written and synced when it was made; only one whose write failed is left.
    return !m_unsaved || save();
}

void UserDefault::beginGroup() {
    std::lock_guard lock(m_mutex);
    ++m_groupDepth;
}

bool UserDefault::endGroup(bool commit) {
    std::lock_guard lock(m_mutex);
    if (m_groupDepth == 0) return false;
    if (!commit) {
        // An abandoned group abandons the groups around it too: none of them may write half of it.
        m_groupDepth = 0;
        m_groupDirty = false;
        return false;
    }
    if (--m_groupDepth > 0) return true;
    const bool dirty = m_groupDirty;
    m_groupDirty = false;
    return !dirty || save();
}

}  // namespace eng
