/*
 * Resolves names to paths, reads files whole, and replaces files whole so that a write either
 * takes full effect or leaves the target alone. Reads go through fullPathForFilename(), which
 * tries the search folders in order and remembers hits in a cache; methods that remove, rename or
 * write empty that cache, since the answer may have changed. Writes fill a temporary named after
 * the process, then rename it over the target, and the first getWritablePath() of a run uses that
 * name to sweep out what dead processes left. One mutex guards the paths and the cache, and file
 * system errors come back as return values.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace eng {

namespace {

std::string defaultWritablePath() {
    // A variable that is set but empty counts as unset. Only a null result from SDL_GetPrefPath
    // leads to the folder under the current directory.
    if (const char* env = std::getenv("LUDO_WRITABLE_PATH"); env && *env) return env;
    if (char* pref = SDL_GetPrefPath("ludo", "ludo")) {
        // Copied first because the string belongs to SDL and must be given back with SDL_free().
        std::string p = pref;
        SDL_free(pref);
        return p;
    }
    return (fs::current_path() / "writable").string();
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The temporary that a whole-file write of fullPath fills before renaming it over the file.
std::string temporaryName(const std::string& fullPath, unsigned n) {
    // temporaryWriter() parses exactly this form, so the two must change together or leftovers are
    // no longer recognized. Write 7 of process 4211 to "save.json" gives "save.json.tmp.4211.7".
    return fullPath + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(n);
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id of the writer when the file name is that of a temporary ("<name>.tmp.<pid>.<n>"),
// else 0.
pid_t temporaryWriter(std::string_view name) {
    // Parsed from the right, because the file's own name may contain dots. For
    // "save.json.tmp.4211.7" the last dot splits off "7", the one before it "4211", and the head
    // "save.json.tmp" ends with the tag, so the result is 4211.
    const size_t countDot = name.rfind('.');
    if (countDot == std::string_view::npos || countDot == 0 || !allDigits(name.substr(countDot + 1))) return 0;
    const size_t pidDot = name.rfind('.', countDot - 1);
    if (pidDot == std::string_view::npos) return 0;
    const std::string_view pid = name.substr(pidDot + 1, countDot - pidDot - 1);
    const std::string_view head = name.substr(0, pidDot);
    constexpr std::string_view kTag = ".tmp";
    // The head must be longer than the tag itself: ".tmp.4211.7" has no file name before the tag
    // and is not taken for a temporary.
    if (!allDigits(pid) || head.size() <= kTag.size() || !head.ends_with(kTag)) return 0;
    long value = 0;
    const auto [end, ec] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
    // Digits too many for a long set ec, and a value beyond pid_t would be cut to some other
    // process's id. Zero is refused as well, since it is the answer for "not a temporary" and
    // kill() reads it as the caller's process group.
    if (ec != std::errc() || end != pid.data() + pid.size() || value <= 0 || value > std::numeric_limits<pid_t>::max())
        return 0;
    return static_cast<pid_t>(value);
}

// Whether the process may still be writing. EPERM: it runs, under another user.
bool processRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() = default;

std::string FileUtils::withSlash(std::string path) {
    // An empty path stays empty: a slash would turn it into the root folder, and an empty
    // m_writablePath is what makes getWritablePath() choose the default.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    bool clear = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_writablePath.empty()) const_cast<FileUtils*>(this)->m_writablePath = withSlash(defaultWritablePath());
        path = m_writablePath;
        // Swapped under the lock, so when several threads ask at once just one of them sees false
        // and does the sweep. The disk work below uses the local copy, after the lock is released.
        clear = !std::exchange(m_writableCleared, true);
    }
    createDirectory(path);
    // Every file of the folder that is written whole goes through a temporary and a rename, so a
    // kill half way leaves the temporary and nothing ever reads or replaces it: it goes at the start
    // of the next run, for every such file at once. This run's writes keep their own temporaries.
    if (clear) removeLeftoverTemporariesIn(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_writablePath = withSlash(path);
    // Makes the next getWritablePath() sweep the new folder too.
    m_writableCleared = false;
    m_fullPathCache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(m_mutex);
    return m_searchPaths;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_mutex);
    m_searchPaths.clear();
    for (const auto& p : paths) m_searchPaths.push_back(withSlash(p));
    m_fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(m_mutex);
    std::string p = withSlash(path);
    // A folder already in the list keeps its place, even when front is true. The comparison is
    // made after the slash is added, so "res" and "res/" count as the same.
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), p) != m_searchPaths.end()) return;
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), p);
    else
        m_searchPaths.push_back(p);
    // A new folder at the front may hide files that were found further back, so remembered hits
    // can't be kept.
    m_fullPathCache.clear();
}

bool FileUtils::isAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

// An absolute name is returned without a look at the disk, so a result that isn't empty doesn't
// prove that the file exists. With search paths "res/" and "base/", "a.png" present only in the
// second gives "base/a.png".
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    if (isAbsolutePath(filename)) return filename;
    std::lock_guard lock(m_mutex);
    if (auto it = m_fullPathCache.find(filename); it != m_fullPathCache.end()) return it->second;
    std::error_code ec;
    for (const auto& dir : m_searchPaths) {
        std::string candidate = dir + filename;
        if (fs::exists(candidate, ec)) {
            // Only hits in the search folders are remembered. A miss is looked up afresh each
            // time, so a file created later is found without a purge.
            m_fullPathCache.emplace(filename, candidate);
            return candidate;
        }
    }
    if (fs::exists(filename, ec)) return filename;
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    return !full.empty() && isRegularFile(full);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    if (isAbsolutePath(path)) return fs::is_directory(path, ec);
    std::string full = fullPathForFilename(path);
    return !full.empty() && fs::is_directory(full, ec);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks the disk for the outcome, because create_directories() also returns false when the
    // folder was already there.
    return fs::is_directory(path, ec);
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    bool removed = fs::remove(path, ec);
    if (removed) {
        std::lock_guard lock(m_mutex);
        m_fullPathCache.clear();
    }
    // Removing a missing file gives false, as fs::remove() reports that nothing was removed.
    // removeDirectory() differs: a folder that is already gone counts as success there.
    return removed && !ec;
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    fs::remove_all(path, ec);
    {
        std::lock_guard lock(m_mutex);
        m_fullPathCache.clear();
    }
    return !ec && !fs::exists(path, ec);
}

bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) const {
    std::error_code ec;
    fs::rename(oldPath, newPath, ec);
    {
        std::lock_guard lock(m_mutex);
        m_fullPathCache.clear();
    }
    return !ec;
}

long FileUtils::getFileSize(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    if (full.empty()) return -1;
    std::error_code ec;
    auto size = fs::file_size(full, ec);
    return ec ? -1 : static_cast<long>(size);
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> out;
    // A relative name lists just the first match in the search paths; the same folder under later
    // search paths isn't merged in. A folder that is missing or can't be opened gives an empty
    // list.
    std::string dir = isAbsolutePath(dirPath) ? dirPath : fullPathForFilename(dirPath);
    if (dir.empty()) return out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string p = it->path().string();
        if (it->is_directory(ec)) p.push_back('/');
        out.push_back(std::move(p));
    }
    std::sort(out.begin(), out.end());
    return out;
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    if (full.empty()) {
        // The switch silences only this message; failures on a file that was found are logged
        // regardless.
        if (m_popupNotify) log("FileUtils: file not found: %s", filename.c_str());
        return {};
    }
    // Opened first and checked on the descriptor: a directory (or a device) in a file's place has no
    // size to read, and reading an unreadable file must fail here with its name, not further on.
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        log("FileUtils: cannot read %s: %s", full.c_str(), std::strerror(errno));
        return {};
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so the type has to be checked here. The zeroed st makes
    // a failed fstat() report "not a file".
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log("FileUtils: cannot read %s: %s", full.c_str(), S_ISDIR(st.st_mode) ? "it is a directory" : "not a file");
        ::close(fd);
        return {};
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // One read() may deliver less than asked for, so it repeats until the size taken from fstat()
    // is reached. Bytes appended to the file after that are not read.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            log("FileUtils: cannot read %s: %s", full.c_str(), std::strerror(errno));
            ::close(fd);
            return {};
        }
        if (n == 0) break;  // shrunk while being read: what was there
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // If 100 bytes were expected and the file ended after 60, the result holds 60 and still isn't
    // null.
    bytes.resize(got);
    return Data(std::move(bytes));
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data d = getDataFromFile(filename);
    // A missing file and an empty one both become an empty string; callers that must tell them
    // apart need getDataFromFile() and isNull().
    return std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize());
}

namespace {

std::mutex& writeObserverMutex() {
    static std::mutex mutex;
    return mutex;
}

FileUtils::WriteObserver& writeObserver() {
    static FileUtils::WriteObserver observer;
    return observer;
}

}  // namespace

void FileUtils::setWriteObserverForTests(WriteObserver observer) {
    std::lock_guard lock(writeObserverMutex());
    writeObserver() = std::move(observer);
}

bool FileUtils::writeDataToFile(const void* bytes, size_t size, const std::string& fullPath, bool durable) const {
    if (fullPath.empty()) return false;
    {
        std::lock_guard lock(writeObserverMutex());
        // The observer runs with writeObserverMutex() held, so it must not write through FileUtils
        // or replace itself, which would lock the same mutex twice. It hears of writes that fail
        // later as well.
        if (writeObserver())
            writeObserver()(fullPath, std::string_view(static_cast<const char*>(bytes), size), durable);
    }
    fs::path target(fullPath);
    if (target.has_parent_path()) createDirectory(target.parent_path().string());
    // A name of its own per writer, so two threads writing the same file never share a temporary.
    static std::atomic<unsigned> counter{0};
    const std::string tmp = temporaryName(fullPath, counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(bytes);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        // A write may take only part of the bytes; p and left advance by what was accepted.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The content has to be on disk before the rename, or a power cut could leave the new name on
    // incomplete data.
    if (ok && durable && ::fsync(fd) != 0) ok = false;
    // Runs even after a failure so the descriptor is released, and close() can itself report a
    // late write error.
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), fullPath.c_str()) != 0) ok = false;
    // The target still has its old content here, as the rename didn't happen.
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is a change to the folder, so the folder is synced too for the new name to last.
    // This step doesn't affect the result.
    if (durable && target.has_parent_path()) {
        int dfd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    std::lock_guard lock(m_mutex);
    // The new file may now come before a remembered hit in the search order.
    m_fullPathCache.clear();
    return true;
}

std::string FileUtils::keepDamagedAside(const std::string& fullPath) const {
    std::error_code ec;
    std::string aside = fullPath + ".damaged";
    // rename() would replace an existing file, so a free name is sought first. symlink_status()
    // doesn't follow links, so a dangling link also counts as taken. With ".damaged" and
    // ".damaged.2" present, the third copy becomes ".damaged.3".
    for (int n = 2; fs::symlink_status(aside, ec).type() != fs::file_type::not_found; ++n) {
        aside = fullPath + ".damaged." + std::to_string(n);
    }
    fs::rename(fullPath, aside, ec);
    {
        std::lock_guard lock(m_mutex);
        m_fullPathCache.clear();
    }
    if (ec) {
        log("FileUtils: could not move %s aside: %s", fullPath.c_str(), ec.message().c_str());
        return {};
    }
    return aside;
}

int FileUtils::removeLeftoverTemporariesIn(const std::string& folder) const {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t writer = temporaryWriter(it->path().filename().string());
        // A process id since reused by another program also counts as running, so that file waits
        // for a later sweep.
        if (writer == 0 || processRuns(writer)) continue;
        // Kept apart from ec, which ends the loop: one file that can't be removed doesn't stop the
        // sweep.
        std::error_code rec;
        if (it->is_regular_file(rec) && fs::remove(it->path(), rec)) ++removed;
    }
    if (removed > 0) log("FileUtils: removed %d temporaries that killed writes left in %s", removed, folder.c_str());
    return removed;
}

void FileUtils::purgeCachedEntries() {
    // For changes made on disk by other means than this class, which the cache can't notice.
    std::lock_guard lock(m_mutex);
    m_fullPathCache.clear();
}

}  // namespace eng
