#pragma once
// Access to packaged files (found through the search paths) and to the app's writable folder.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

// Bytes of a whole file. isNull() tells a missing or unreadable file from an empty one.
class Data {
public:
    Data() = default;
    explicit Data(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)), m_null(false) {}
    const unsigned char* getBytes() const { return m_bytes.data(); }
    size_t getSize() const { return m_bytes.size(); }
    bool isNull() const { return m_null; }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    std::vector<unsigned char> takeBytes() {
        m_null = true;
        return std::move(m_bytes);
    }

private:
    std::vector<unsigned char> m_bytes;
    bool m_null = true;
};

// Thread-safe: the REST and download workers use it too.
class FileUtils {
public:
    static FileUtils* getInstance();

    // The writable folder, always ending with '/'. Created on first use. That first use after the
    // folder was set (the start of a run) also clears it of the temporaries that killed writers of
    // earlier runs left (removeLeftoverTemporariesIn), whichever file they were writing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Folders searched in order for relative names. Each ends with '/'.
    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of a file: absolute names stand as they are; relative names are looked up in the
    // search paths, then in the current folder. Empty when nothing is found.
    std::string fullPathForFilename(const std::string& filename) const;
    static bool isAbsolutePath(std::string_view path);

    bool isFileExist(const std::string& filename) const;  // a regular file, searched like fullPathForFilename
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;  // with every missing parent; true when it exists after
    bool removeFile(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;  // with its content
    bool renameFile(const std::string& oldPath, const std::string& newPath) const;
    long getFileSize(const std::string& filename) const;  // -1 when missing
    // Full paths of the entries of a folder (folders end with '/').
    std::vector<std::string> listFiles(const std::string& dirPath) const;

    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Writes the whole file through a temporary file in the same folder and a rename, so readers and a
    // crash half way see either the old content or the new one, never a mix. `durable` also syncs to disk.
    bool writeDataToFile(const void* bytes, size_t size, const std::string& fullPath, bool durable = false) const;
    bool writeDataToFile(const Data& data, const std::string& fullPath, bool durable = false) const {
        return writeDataToFile(data.getBytes(), data.getSize(), fullPath, durable);
    }
    bool writeStringToFile(const std::string& text, const std::string& fullPath, bool durable = false) const {
        return writeDataToFile(text.data(), text.size(), fullPath, durable);
    }

    // A store file the app could not read, renamed to "<path>.damaged" (".damaged.2" and on when that is
    // taken) so that the next write starts afresh without losing what was there. The name it now has, or
    // empty when it could not be moved.
    std::string keepDamagedAside(const std::string& fullPath) const;
    // Removes from the folder (not from its subfolders) the temporaries of whole-file writes whose
    // process was killed half way: "<name>.tmp.<pid>.<n>" of a process that no longer runs. Those of
    // a live writer (this process, another run over the same folder) are left alone. The number
    // removed.
    int removeLeftoverTemporariesIn(const std::string& folder) const;

    void purgeCachedEntries();

    // Hears every whole-file write just before it starts (the full path, the new bytes, whether it is
    // synced), while the file still holds its old content; for tests that model a power cut. Null
    // removes it. Called on the writing thread.
    using WriteObserver = std::function<void(const std::string& fullPath, std::string_view bytes, bool durable)>;
    static void setWriteObserverForTests(WriteObserver observer);

    // Whether reading a missing file is reported (on the desktop: a log line). On by default.
    void setPopupNotify(bool notify) { m_popupNotify = notify; }
    bool isPopupNotify() const { return m_popupNotify; }

private:
    FileUtils();
    static std::string withSlash(std::string path);

    mutable std::mutex m_mutex;
    std::string m_writablePath;
    mutable bool m_writableCleared = false;  // the leftovers of the current writable folder are gone
    std::vector<std::string> m_searchPaths;
    mutable std::unordered_map<std::string, std::string> m_fullPathCache;
    std::atomic<bool> m_popupNotify{true};
};

}  // namespace eng
