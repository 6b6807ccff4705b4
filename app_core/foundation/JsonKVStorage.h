#pragma once
// A small set of named booleans, 64-bit integers and strings kept in one JSON file in the writable
// folder. Values live in memory; every change rewrites the whole file (through a temporary file and a
// rename, so a crash never leaves a half-written file). Engine thread only.
#include <cstdint>
#include <map>
#include <string>

#include "rapidjson/document.h"

class JsonKVStorage {
public:
    explicit JsonKVStorage(std::string fileName) : m_fileName(std::move(fileName)) {}

    std::string getFullPath() const;
    bool isFileExist() const;
    std::string getFileContent() const;
    enum class ELoad {
        MISSING,
        LOADED,
        DAMAGED
    };
    // Reads the file's values into memory. A file that is there but is not a JSON object (empty, cut
    // short, garbage, a directory, unreadable) is reported by name and moved aside to "<name>.damaged",
    // so that the next write does not replace what it held; the values in memory stay as they were.
    // (Temporaries that a killed write left next to the file go with every other such leftover of
    // the writable folder, when a run first asks for the folder.)
    ELoad loadFromFile();
    void loadFromJsonObject(const rapidjson::Value& value);
    void getJsonObject(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) const;
    std::string getJsonString() const;
    // False when the file could not be written; memory keeps the new values either way.
    bool flushToFile();

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setInt64ForKey(const std::string& key, long value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool getBoolForKey(const std::string& key, bool defaultValue) const;
    int getIntegerForKey(const std::string& key, int defaultValue) const;
    long getInt64ForKey(const std::string& key, long defaultValue) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;

private:
    std::string m_fileName;
    std::map<std::string, bool> m_bools;
    std::map<std::string, int64_t> m_integers;
    std::map<std::string, std::string> m_strings;
};
