#pragma once
// The key-value store of the app's preferences, kept as one file in the writable folder.
// Every change is written through at once and synced to disk (temporary file, sync, rename), so
// neither a crash nor a power cut loses a set value or leaves a half-written store. One write per
// change: flush() writes only when the last write failed.
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace eng {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Drops the loaded store so the next getInstance() reads the file again (tests, a changed writable folder).
    static void destroyInstance();
    static constexpr const char* kFileName = "UserDefault.json";

    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    long long getInteger64ForKey(const char* key, long long defaultValue = 0) const;
    double getDoubleForKey(const char* key, double defaultValue = 0.0) const;
    float getFloatForKey(const char* key, float defaultValue = 0.f) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = {}) const;

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setInteger64ForKey(const char* key, long long value);
    void setDoubleForKey(const char* key, double value);
    void setFloatForKey(const char* key, float value);
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key) const;
    void deleteValueForKey(const char* key);
    // Writes what a failed write left unsaved (nothing otherwise). False when the file could not be
    // written.
    bool flush();

    // Changes that must reach the disk together or not at all (a balance and the record that it was
    // changed): between beginGroup() and endGroup() the file is not written; endGroup(true) writes
    // everything in one synced rename and returns whether the write succeeded. endGroup(false) writes nothing, as when the process dies half way; the values in
    // memory stay as they are. Groups nest: only the outermost one writes.
    void beginGroup();
    bool endGroup(bool commit);

    std::string getFilePath() const { return m_path; }

private:
    explicit UserDefault(std::string path);
    void load();
    std::optional<std::string> raw(const char* key) const;
    void put(const char* key, std::string value);
    bool save();  // with m_mutex held

    mutable std::mutex m_mutex;
    std::string m_path;
    std::map<std::string, std::string> m_values;
    bool m_unsaved = false;  // the last write failed: the file lacks changes that memory holds
    int m_groupDepth = 0;
    bool m_groupDirty = false;
};

}  // namespace eng
