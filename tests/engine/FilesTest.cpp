#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Log.h"

using eng::FileUtils;
using eng::UserDefault;
using engtest::EngineTest;

class FilesTest : public EngineTest {
protected:
    // A new run of the program over the same writable folder: the folder is handed out afresh and
    // the preference store is read again.
    void nextRun() {
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(m_dir.string());
        FileUtils::getInstance()->getWritablePath();
    }
};

namespace {

// The id of a process that has ended (and been reaped): the writer of a temporary that a kill left.
pid_t endedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// The whole-file write of `bytes` over `path`, made by a child process that the kernel kills once
// the write has put `cut` bytes into its temporary (the file-size limit's SIGXFSZ, whose default
// action ends the process where it stands). The child's id.
pid_t writeKilledAfter(const std::string& path, const std::string& bytes, rlim_t cut) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        const rlimit size{cut, cut};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::signal(SIGXFSZ, SIG_DFL);
        FileUtils::getInstance()->writeStringToFile(bytes, path, true);
        ::_exit(0);  // not reached when the write is longer than the cut
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not killed: " << status;
    return pid;
}

std::string temporaryOf(const std::string& file, pid_t writer, int n) {
    return file + ".tmp." + std::to_string(writer) + "." + std::to_string(n);
}

struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        eng::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { eng::setLogSink({}); }
    size_t count(const std::string& part) const {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                                 [&](const std::string& l) { return l.find(part) != l.npos; }));
    }
};

// The temporaries that writes of the file by that process left.
std::vector<std::string> temporariesOf(const std::string& file, pid_t writer) {
    const std::string prefix = temporaryOf(std::filesystem::path(file).filename().string(), writer, 0);
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        if (e.path().filename().string().rfind(prefix.substr(0, prefix.size() - 1), 0) == 0)
            found.push_back(e.path().string());
    }
    return found;
}

// The names of the folder's own entries, sorted.
std::vector<std::string> entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(FilesTest, SearchPathsAndWholeFiles) {
    auto* fu = FileUtils::getInstance();
    ASSERT_TRUE(fu->createDirectory(path("a/b/c")));
    ASSERT_TRUE(fu->createDirectory(path("second")));
    ASSERT_TRUE(fu->writeStringToFile("first", path("a/b/c/x.txt")));
    ASSERT_TRUE(fu->writeStringToFile("second", path("second/a/b/c/x.txt")));
    fu->setSearchPaths({path("nowhere"), m_dir.string(), path("second")});
    // The first search path holding the name wins.
    EXPECT_EQ(fu->fullPathForFilename("a/b/c/x.txt"), path("a/b/c/x.txt"));
    EXPECT_EQ(fu->getStringFromFile("a/b/c/x.txt"), "first");
    EXPECT_TRUE(fu->isFileExist("a/b/c/x.txt"));
    EXPECT_FALSE(fu->isFileExist("a/b/c"));
    EXPECT_TRUE(fu->isDirectoryExist(path("a/b/c")));
    EXPECT_EQ(fu->fullPathForFilename("missing.txt"), "");
    eng::Data missing = fu->getDataFromFile("missing.txt");
    EXPECT_TRUE(missing.isNull());
    // Binary content comes back byte for byte, zeros included.
    const unsigned char bytes[] = {0, 1, 2, 255, 0};
    ASSERT_TRUE(fu->writeDataToFile(bytes, sizeof bytes, path("bin.dat"), true));
    eng::Data d = fu->getDataFromFile(path("bin.dat"));
    ASSERT_FALSE(d.isNull());
    ASSERT_EQ(d.getSize(), sizeof bytes);
    EXPECT_EQ(std::memcmp(d.getBytes(), bytes, sizeof bytes), 0);
    // An empty file is not a missing one.
    ASSERT_TRUE(fu->writeStringToFile("", path("empty")));
    EXPECT_FALSE(fu->getDataFromFile(path("empty")).isNull());
    // No temporary is left beside the written files.
    for (const auto& f : fu->listFiles(m_dir.string())) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    EXPECT_EQ(fu->getWritablePath(), m_dir.string() + "/");
}

TEST_F(FilesTest, UserDefaultSurvivesRestart) {
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("missing", 7), 7);
    EXPECT_TRUE(ud->getBoolForKey("missing", true));
    EXPECT_EQ(ud->getStringForKey("missing", "dflt"), "dflt");
    ud->setBoolForKey("b", true);
    ud->setIntegerForKey("i", -42);
    ud->setInteger64ForKey("big", 9007199254740993LL);
    ud->setStringForKey("s", "h\xc3\xa9llo \"quoted\"\n");
    ud->setDoubleForKey("d", 0.1);
    EXPECT_TRUE(ud->flush());
    UserDefault::destroyInstance();  // a restart: the store is read back from its file
    ud = UserDefault::getInstance();
    EXPECT_TRUE(ud->getBoolForKey("b"));
    EXPECT_EQ(ud->getIntegerForKey("i"), -42);
    EXPECT_EQ(ud->getInteger64ForKey("big"), 9007199254740993LL);
    EXPECT_EQ(ud->getStringForKey("s"), "h\xc3\xa9llo \"quoted\"\n");
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("d"), 0.1);
    // A value of another type reads as the default, not as garbage.
    EXPECT_EQ(ud->getIntegerForKey("s", 5), 5);
    ud->deleteValueForKey("b");
    UserDefault::destroyInstance();
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("b"));
}

TEST_F(FilesTest, UserDefaultKeepsLastCompleteWriteWhenAWriteIsCutShort) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("coins", 100);
    ud->setStringForKey("name", "ann");
    std::string file = ud->getFilePath();
    // A writer killed half way leaves only its temporary file behind; the store itself was never touched.
    ud->setIntegerForKey("size", 1);
    writeKilledAfter(file, FileUtils::getInstance()->getStringFromFile(file) + std::string(64, ' '), 10);
    nextRun();
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("coins"), 100);
    EXPECT_EQ(ud->getStringForKey("name"), "ann");
    EXPECT_EQ(entries(m_dir), std::vector<std::string>{UserDefault::kFileName});
}

// Every file written whole, whatever writes it, when its writer is killed half way: the file keeps
// what it held (or stays missing), the temporary is left, and the next run's first look at the
// writable folder removes it.
TEST_F(FilesTest, AWriteKilledHalfWayLeavesATemporaryThatTheNextRunRemoves) {
    const struct {
        const char* what;
        std::string name;
        std::optional<std::string> before;  // nullopt: no file yet
        std::string bytes;
        rlim_t cut;
    } rows[] = {
            {"the static database's copy, killed at 8 of its 16 kB", "STATIC.db", std::nullopt, std::string(16384, 'd'),
             8192},
            {"the device id, killed at 16 of its 33 bytes", "device_id", std::nullopt, std::string(32, 'i') + "\n", 16},
            {"the preferences over their last write", UserDefault::kFileName, "{\"coins\":\"100\"}",
             "{\"coins\":\"2100\",\"name\":\"ann\"}", 12},
            {"the power counts, killed before their first byte", "user_collectables.json", "{\"power_count_5\":4}",
             "{\"power_count_5\":5}", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& e : std::filesystem::directory_iterator(m_dir)) std::filesystem::remove_all(e.path());
        const std::string file = path(row.name);
        if (row.before) {
            ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(*row.before, file));
        }
        const pid_t writer = writeKilledAfter(file, row.bytes, row.cut);
        const std::vector<std::string> left = temporariesOf(file, writer);
        ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(entries(m_dir));
        const std::string temporary = left[0];
        EXPECT_EQ(std::filesystem::file_size(temporary), row.cut);
        nextRun();
        EXPECT_FALSE(std::filesystem::exists(temporary));
        if (row.before) {
            EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(file), *row.before);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        EXPECT_EQ(entries(m_dir).size(), row.before ? 1u : 0u) << ::testing::PrintToString(entries(m_dir));
    }
}

// The clearing takes only what a dead writer left: the temporaries of this process and of another
// live one (a second run over the same folder, still writing) stay, and so does every other file.
TEST_F(FilesTest, TheNextRunLeavesLiveWritersTemporariesAndOtherFilesAlone) {
    auto* fu = FileUtils::getInstance();
    // A live writer: a child that waits until the pipe closes.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t live = ::fork();
    if (live == 0) {
        ::close(pipeEnds[1]);
        char c;
        while (::read(pipeEnds[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(pipeEnds[0]);
    const pid_t ended = endedProcess();
    const std::vector<std::string> kept = {
            temporaryOf("own.json", ::getpid(), 3),
            temporaryOf("live.json", live, 0),
            "notes.tmp.txt",
            "a.tmp.12",
            "b.tmp.x.1",
            ".tmp." + std::to_string(ended) + ".1",
            "c.tmp." + std::to_string(ended) + ".x",
            "d.tmp.99999999999999999999.0",
            "e.tmp.0.0",
    };
    for (const std::string& name : kept) ASSERT_TRUE(fu->writeStringToFile("x", path(name)));
    ASSERT_TRUE(fu->createDirectory(path(temporaryOf("folder", ended, 0)) + "/inside"));
    ASSERT_TRUE(fu->writeStringToFile("x", path(temporaryOf("gone.json", ended, 7))));
    ASSERT_TRUE(fu->writeStringToFile("x", path(temporaryOf("STATIC.db", ended, 12))));

    LogLines log;
    EXPECT_EQ(fu->removeLeftoverTemporariesIn(m_dir.string()), 2);
    EXPECT_EQ(log.count("FileUtils: removed 2 temporaries that killed writes left in " + m_dir.string()), 1u);
    std::vector<std::string> expected = kept;
    expected.push_back(temporaryOf("folder", ended, 0));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(m_dir), expected);

    // Once the other writer has ended, what it left goes at the next run.
    ::close(pipeEnds[1]);
    int status = 0;
    ::waitpid(live, &status, 0);
    nextRun();
    EXPECT_FALSE(std::filesystem::exists(path(temporaryOf("live.json", live, 0))));
    EXPECT_TRUE(std::filesystem::exists(path(temporaryOf("own.json", ::getpid(), 3))));
    // Within a run the folder is cleared once, not at every look.
    ASSERT_TRUE(fu->writeStringToFile("x", path(temporaryOf("late.json", ended, 0))));
    fu->getWritablePath();
    EXPECT_TRUE(std::filesystem::exists(path(temporaryOf("late.json", ended, 0))));
}

// A preference change is one write of the store, synced to disk; a flush after it writes nothing
// more. A write that failed is written again by the next flush.
TEST_F(FilesTest, UserDefaultWritesEachChangeOnceSynced) {
    struct Write {
        std::string path;
        bool durable;
    };
    std::vector<Write> writes;
    FileUtils::setWriteObserverForTests([&writes](const std::string& file, std::string_view, bool durable) {
        writes.push_back({file, durable});
    });
    auto* ud = UserDefault::getInstance();
    const std::string file = ud->getFilePath();
    const struct {
        const char* what;
        std::function<void()> change;
        size_t writes;
    } rows[] = {
            {"a new key", [ud] { ud->setIntegerForKey("coins", 100); }, 1},
            {"a new value", [ud] { ud->setStringForKey("coins", "200"); }, 1},
            {"the same value again", [ud] { ud->setIntegerForKey("coins", 200); }, 0},
            {"a flush with nothing unsaved", [ud] { EXPECT_TRUE(ud->flush()); }, 0},
            {"a set and its flush",
             [ud] {
                 ud->setBoolForKey("sound", false);
                 EXPECT_TRUE(ud->flush());
             },
             1},
            {"a removed key", [ud] { ud->deleteValueForKey("sound"); }, 1},
            {"a key that is not there removed", [ud] { ud->deleteValueForKey("sound"); }, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writes.clear();
        row.change();
        ASSERT_EQ(writes.size(), row.writes);
        for (const Write& w : writes) {
            EXPECT_EQ(w.path, file);
            EXPECT_TRUE(w.durable);
        }
    }

    // Something in the store's place: the change stays in memory, unsaved, and each flush tries again
    // until one gets through.
    std::filesystem::remove(file);
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(file + "/inside"));
    writes.clear();
    {
        LogLines log;
        ud->setIntegerForKey("coins", 300);
        EXPECT_EQ(log.count("UserDefault: could not write " + file), 1u);
    }
    EXPECT_EQ(ud->getIntegerForKey("coins"), 300);
    EXPECT_FALSE(ud->flush());
    std::filesystem::remove_all(file);
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(writes.size(), 3u);
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(writes.size(), 3u);
    FileUtils::setWriteObserverForTests(nullptr);
    nextRun();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins"), 300);
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("sound"));
}


// A directory, or a file that cannot be opened, in a file's place is a failed read with the file's
// name in the log: no huge allocation, no abort.
TEST_F(FilesTest, ADirectoryOrAnUnopenableFileReadsAsNothingWithItsNameLogged) {
    auto* fu = FileUtils::getInstance();
    ASSERT_TRUE(fu->createDirectory(path("folder.png")));
    std::filesystem::create_symlink(path("loop.json"), path("loop.json"));  // ELOOP, even for root
    for (const std::string name : {"folder.png", "loop.json"}) {
        SCOPED_TRACE(name);
        LogLines log;
        EXPECT_TRUE(fu->getDataFromFile(path(name)).isNull());
        EXPECT_EQ(fu->getStringFromFile(path(name)), "");
        EXPECT_EQ(log.count("cannot read " + path(name)), 2u);
    }
}

// A store that is there but cannot be used is named once in the log, kept aside whole before the
// first write, and the app goes on with an empty store.
TEST_F(FilesTest, ADamagedStoreIsReportedAndKeptAsideBeforeAnyWrite) {
    const std::string good = "{\"coins\":\"100\",\"name\":\"ann\"}";
    const struct {
        const char* what;
        std::string content;  // ignored by the rows that make something else than a file
    } rows[] = {
            {"truncated", good.substr(0, good.size() / 2)},
            {"garbage",
             "\x7f"
             "ELF\x01\x02 not json"},
            {"empty", ""},
            {"not an object", "[1,2]"},
            {"a directory", ""},
            {"unreadable", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        UserDefault::destroyInstance();
        const std::string file = path(UserDefault::kFileName);
        for (const auto& e : std::filesystem::directory_iterator(m_dir)) std::filesystem::remove_all(e.path());
        const std::string what = row.what;
        if (what == "a directory") {
            ASSERT_TRUE(FileUtils::getInstance()->createDirectory(file + "/inside"));
        } else if (what == "unreadable") {
            std::filesystem::create_symlink(file, file);
        } else {
            std::ofstream(file, std::ios::binary) << row.content;
        }
        LogLines log;
        auto* ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getIntegerForKey("coins", -1), -1);
        EXPECT_EQ(log.count("UserDefault: the preferences " + file), 1u);
        // What was there is kept as it was; the store writes a new file.
        const std::string aside = file + ".damaged";
        ASSERT_EQ(std::filesystem::symlink_status(aside).type() != std::filesystem::file_type::not_found, true);
        if (what == "a directory") {
            EXPECT_TRUE(std::filesystem::is_directory(aside + "/inside"));
        } else if (what != "unreadable") {
            EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(aside), row.content);
        }
        ud->setIntegerForKey("coins", 5);
        UserDefault::destroyInstance();
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins", -1), 5);
    }
    // A second damaged store does not replace the first one kept.
    UserDefault::destroyInstance();
    const std::string file = path(UserDefault::kFileName);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "{";
    UserDefault::getInstance();
    EXPECT_TRUE(std::filesystem::exists(file + ".damaged.2"));
}

TEST_F(FilesTest, UserDefaultTakesWritesFromSeveralThreads) {
    auto* ud = UserDefault::getInstance();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([ud, t] {
            for (int i = 0; i < 25; ++i) {
                std::string key = "k" + std::to_string(t);
                ud->setIntegerForKey(key.c_str(), i);
                (void)ud->getIntegerForKey("k0");
            }
        });
    for (auto& th : threads) th.join();
    UserDefault::destroyInstance();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey(("k" + std::to_string(t)).c_str()), 24);
}
