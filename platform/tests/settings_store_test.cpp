/*
 * Exercises a store of string keys and 32-bit integers from the outside: in memory, against a real
 * file, through failed saves and unusable files, and for the default path taken from the
 * environment. Tests built on the fixture work in a folder of their own, and every store they open
 * through it reports into one shared warning list, so a warning count covers the whole test. The
 * failed-save tests share one scenario and differ only in the callbacks that break and repair the
 * surroundings. Some tests change state that belongs to the whole process, such as the working
 * folder, a resource limit, a signal handler or environment variables, and put it back before they
 * end.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;
using platform::SettingsStore;

constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
constexpr auto kMax = std::numeric_limits<std::int32_t>::max();

// Gives an empty string both for an empty file and for one that cannot be opened, so tests that
// care about the difference check existence separately.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// text has reached the file when this returns; the forked child below relies on that before it
// kills itself.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Lists one level only, folders and special files included. A set makes comparisons independent of
// the order in which the directory hands out its entries.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Each test gets its own empty folder and a warning collector.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running at the same time apart, and the test name
        // separates tests within one process.
        dir_ = fs::temp_directory_path() /
               ("standclear-settings-" + std::to_string(::getpid()) + "-" + info->name());
        // An aborted run with the same process id and test name could have left files here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.json";
    }
    void TearDown() override {
        // Entries cannot be deleted from a folder its owner may not write to, so the permissions
        // come back first, in case a test ended while they were reduced.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    // The handler holds a pointer to the fixture, so stores using it must not outlive the test.
    // Each line is copied into a string, since the view need not stay valid after the call.
    SettingsStore::Warning collect() {
        return [this](std::string_view line) { warnings_.emplace_back(line); };
    }
    // Uses the value file_ has at the time of the call, which lets a test point it elsewhere
    // first.
    SettingsStore openStore() { return SettingsStore::open(file_, collect()); }

    // Matches by name alone, so a folder or FIFO that was set aside counts as well. The names come
    // back sorted.
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> found;
        for (const auto& name : namesIn(dir_)) {
            if (name.starts_with("settings.json.corrupt-")) found.push_back(name);
        }
        return found;
    }

    fs::path dir_;
    fs::path file_;
    // Grows across all stores opened in a test; loops over several cases clear it for each one.
    std::vector<std::string> warnings_;
};

// --- values in memory ---------------------------------------------------------

TEST(SettingsStoreMemory, MissingKeyReadsZero) {
    SettingsStore store;
    EXPECT_EQ(store.get("dia"), 0);
    // Reading a missing key must not create it.
    EXPECT_FALSE(store.has("dia"));
}

TEST(SettingsStoreMemory, SetOverwritesAndIsVisible) {
    SettingsStore store;
    store.set("dia", 3);
    store.set("dia", -7);
    store.set("train", 0);
    EXPECT_EQ(store.get("dia"), -7);
    EXPECT_TRUE(store.has("train"));   // an explicit 0 is still "set"
    EXPECT_EQ(store.values().size(), 2u);
}

// A key read every frame is answered from the last read: whatever is set in between, in
// this store or in a copy, each store reads back its own values.
TEST(SettingsStoreMemory, ReadsAgainAfterSetsCopiesAndMoves) {
    SettingsStore store;
    EXPECT_EQ(store.get("kudari"), 0);
    EXPECT_EQ(store.get("kudari"), 0);
    store.set("kudari", 1);          // missing when last read
    EXPECT_EQ(store.get("kudari"), 1);
    store.set("kudari", 2);          // the same entry, a new value
    EXPECT_EQ(store.get("kudari"), 2);
    store.set("dia", 3);
    EXPECT_EQ(store.get("kudari"), 2);
    EXPECT_EQ(store.get("dia"), 3);

    // From here each store must answer for itself: the copy moves on to 4 while the original keeps
    // 3.
    SettingsStore copy = store;
    copy.set("dia", 4);
    EXPECT_EQ(store.get("dia"), 3);
    EXPECT_EQ(copy.get("dia"), 4);
    SettingsStore moved = std::move(copy);
    EXPECT_EQ(moved.get("dia"), 4);
    moved.set("dia", 5);
    EXPECT_EQ(moved.get("dia"), 5);
    EXPECT_EQ(store.get("dia"), 3);
    // This store last answered 3 for "dia". After the assignment it must give 5, so an answer
    // remembered from before may not survive. "kudari" travelled through copy and move and is
    // still 2.
    store = std::move(moved);
    EXPECT_EQ(store.get("dia"), 5);
    EXPECT_EQ(store.get("kudari"), 2);
    store = SettingsStore();
    EXPECT_EQ(store.get("dia"), 0);
}

TEST_F(SettingsStoreTest, MemoryOnlySaveNotifiesObserverAndWritesNothing) {
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. Only non-fatal checks run until it is
    // restored, so a failed one cannot skip that step.
    fs::current_path(dir_);   // anything written by mistake would land here
    SettingsStore store;
    int notified = 0;
    store.onSave([&](const SettingsStore& saved) {
        ++notified;
        EXPECT_EQ(saved.get("dia"), 5);
    });
    store.set("dia", 5);
    // With no file behind the store, saving counts as a success and still calls the observer.
    EXPECT_TRUE(store.save());
    fs::current_path(before);

    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(store.file().has_value());
    EXPECT_TRUE(namesIn(dir_).empty());
}

// --- opening and saving ---------------------------------------------------------

TEST_F(SettingsStoreTest, MissingFileStartsEmptyAndCreatesFoldersOnlyOnSave) {
    // Two folder levels are missing here, as SetUp creates only dir_.
    file_ = dir_ / "deep" / "er" / "settings.json";
    SettingsStore store = openStore();
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(store.file(), file_);
    EXPECT_FALSE(fs::exists(dir_ / "deep"));

    store.set("dia", 1);
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(fs::is_regular_file(file_));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsStoreTest, RoundTripKeepsEveryValue) {
    // The comparator is part of the map's type, so it has to agree with the type of values() for
    // the comparison below.
    const std::map<std::string, std::int32_t, std::less<>> values = {
        {"zero", 0}, {"one", 1}, {"negative", -42}, {"min", kMin}, {"max", kMax}};
    {
        // The block ends the first store's life, so the values compared afterwards can only come
        // from the file.
        SettingsStore store = openStore();
        for (const auto& [key, value] : values) store.set(key, value);
        ASSERT_TRUE(store.save());
    }
    EXPECT_EQ(openStore().values(), values);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SettingsStoreTest, FileIsPrettySortedJson) {
    SettingsStore store = openStore();
    // Set in reverse order, so finding "dia" first in the text shows sorting and not insertion
    // order.
    store.set("train", 2);
    store.set("dia", 1);
    ASSERT_TRUE(store.save());

    const std::string text = readText(file_);
    EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json({{"dia", 1}, {"train", 2}}));
    EXPECT_LT(text.find("\"dia\""), text.find("\"train\""));
    EXPECT_NE(text.find('\n'), std::string::npos);
}

TEST_F(SettingsStoreTest, SaveNotifiesObserverWithSavedValues) {
    SettingsStore store = openStore();
    std::vector<std::int32_t> seen;
    store.onSave([&](const SettingsStore& saved) { seen.push_back(saved.get("dia")); });
    store.set("dia", 4);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(seen, std::vector<std::int32_t>{4});
}

TEST_F(SettingsStoreTest, SetWithoutSaveLeavesFileUntouched) {
    SettingsStore store = openStore();
    store.set("dia", 1);
    ASSERT_TRUE(store.save());
    const std::string saved = readText(file_);

    store.set("dia", 2);
    store.set("train", 9);
    EXPECT_EQ(readText(file_), saved);
    // A second store reads 1 from the file while the first already holds 2 in memory.
    EXPECT_EQ(openStore().get("dia"), 1);
}

TEST_F(SettingsStoreTest, SuccessfulSaveLeavesNoTempFiles) {
    SettingsStore store = openStore();
    // The first round creates the file, the later ones replace an existing one.
    for (int round = 0; round < 3; ++round) {
        store.set("round", round);
        ASSERT_TRUE(store.save());
    }
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, OpeningRemovesTheTempFilesOfSavesThatWereKilled) {
    {
        SettingsStore store = openStore();
        store.set("dia", 3);
        ASSERT_TRUE(store.save());
    }
    // A process killed after writing its temp file and before the rename.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child uses its own process id in the name. SIGKILL cannot be caught, so it stops
        // right there and never reaches the checks or the TearDown that would delete the folder it
        // shares with the parent.
        writeText(file_.string() + ".tmp-" + std::to_string(::getpid()), "{\"dia\": 4}\n");
        ::raise(SIGKILL);
    }
    int status = 0;
    // Waiting also reaps the child. As a zombie it would still count as an existing process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string dead = "settings.json.tmp-" + std::to_string(child);
    // Without this check, the file's absence after opening would prove nothing.
    ASSERT_TRUE(fs::exists(dir_ / dead));
    // A live process may still be saving; names that only look alike are not ours.
    const std::string live = "settings.json.tmp-" + std::to_string(::getppid());
    // The parent process stands in for another running program, so its temp file has to stay.
    writeText(dir_ / live, "{}");
    writeText(dir_ / "settings.json.tmp-notes", "{}");

    // The answer is 3 and not the 4 in the leftover: an unfinished save is dropped, not adopted.
    EXPECT_EQ(openStore().get("dia"), 3);
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"settings.json", live, "settings.json.tmp-notes"}));
    EXPECT_TRUE(warnings_.empty());
}

// --- failed saves ----------------------------------------------------------------

class FailedSaveTest : public SettingsStoreTest {
protected:
    // Saves a good file, lets `breakSave` sabotage the next save, and checks the good
    // file survives, the failure is reported once and no temp file is left behind.
    void expectGoodFileSurvives(const std::function<void()>& breakSave,
                                const std::function<void()>& repair = [] {}) {
        SettingsStore store = openStore();
        store.set("dia", 1);
        ASSERT_TRUE(store.save());
        const std::string good = readText(file_);

        int notified = 0;
        // Registered after the good save, so the count covers the failing one alone.
        store.onSave([&](const SettingsStore&) { ++notified; });
        // 200 entries of at least 8 characters each, as in "key0":0, come to 1600 bytes or more,
        // far beyond the 64-byte limit one of the tests sets.
        for (int i = 0; i < 200; ++i) store.set("key" + std::to_string(i), i);
        breakSave();
        // Taken after the sabotage, so an obstacle placed by breakSave belongs to the expected
        // names and only leftovers of the save itself would differ.
        const auto namesBefore = namesIn(dir_);
        const bool saved = store.save();
        // Runs before the checks, because a failing ASSERT returns at once and would leave the
        // limit or the permissions in place.
        repair();

        EXPECT_FALSE(saved);
        EXPECT_EQ(notified, 1);   // observers hear about failed attempts too
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos) << warnings_[0];
        EXPECT_EQ(readText(file_), good);
        EXPECT_EQ(namesIn(dir_), namesBefore);
        // Set after the last good save, so this value exists only in memory.
        EXPECT_EQ(store.get("key7"), 7);   // values stay in memory
    }
};

TEST_F(FailedSaveTest, TempNameTakenByFolder) {
    // The name a save in this process uses for its temp file; a folder there cannot be opened for
    // writing.
    const fs::path blocker = file_.string() + ".tmp-" + std::to_string(::getpid());
    expectGoodFileSurvives([&] { fs::create_directory(blocker); });
    EXPECT_TRUE(fs::is_directory(blocker));   // not ours to remove
}

TEST_F(FailedSaveTest, DiskFullPartwayThroughWrite) {
    // A file size limit makes the write fail after part of the data went out, which
    // root cannot bypass either.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that the store can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    expectGoodFileSurvives(
        [&] {
            rlimit tight = old;
            // Only the soft limit drops. The hard limit stays as it was, so the repair step may
            // raise the soft one again without privileges.
            tight.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &tight);
        },
        [&] {
            ::setrlimit(RLIMIT_FSIZE, &old);
            // Restored after the limit, so no write can meet the tight limit with the default
            // handler active.
            std::signal(SIGXFSZ, oldHandler);
        });
}

TEST_F(FailedSaveTest, ReadOnlyFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    // Read and execute still allow listing the folder and reading the good file, which the shared
    // scenario needs, but nothing can be created or renamed in it.
    expectGoodFileSurvives([&] { fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec); },
                           [&] { fs::permissions(dir_, fs::perms::owner_all); });
}

TEST_F(SettingsStoreTest, SaveFailsWhenDataFolderIsAFile) {
    file_ = dir_ / "data" / "settings.json";
    // A plain file sits where the folder should be, so the settings file can neither be found nor
    // have its folder created.
    writeText(dir_ / "data", "not a folder");
    SettingsStore store = openStore();
    EXPECT_TRUE(warnings_.empty());   // nothing there to read: a first run
    store.set("dia", 1);
    EXPECT_FALSE(store.save());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos) << warnings_[0];
    EXPECT_EQ(readText(dir_ / "data"), "not a folder");
}

// --- unusable files ------------------------------------------------------------------

TEST_F(SettingsStoreTest, CorruptFileIsMovedAsideAndReplacedOnSave) {
    // An empty file counts as corrupt, unlike a missing one. The two range cases lie one step
    // outside int32: the largest value is 2147483647, the smallest -2147483648. In the last case
    // "a" and "b" are valid, yet neither may show up in the store.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"not JSON", "dia=1"},
        {"empty", ""},
        {"truncated", "{\"dia\": 1, \"tra"},
        {"array", "[1, 2]"},
        {"string value", "{\"dia\": \"1\"}"},
        {"float value", "{\"dia\": 1.5}"},
        {"bool value", "{\"dia\": true}"},
        {"above int32", "{\"dia\": 2147483648}"},
        {"below int32", "{\"dia\": -2147483649}"},
        {"one bad value among good ones", "{\"a\": 1, \"b\": 2, \"c\": null}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps the count of set-aside files at one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        warnings_.clear();
        writeText(file_, c.text);

        SettingsStore store = openStore();
        EXPECT_TRUE(store.values().empty());   // nothing partially applied
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos) << warnings_[0];
        EXPECT_FALSE(fs::exists(file_));
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // The warning has to name the new file too, so the user can find the old content.
        EXPECT_NE(warnings_[0].find(aside[0]), std::string::npos) << warnings_[0];
        EXPECT_EQ(readText(dir_ / aside[0]), c.text);

        store.set("dia", 2);
        ASSERT_TRUE(store.save());
        EXPECT_EQ(openStore().get("dia"), 2);
        EXPECT_EQ(readText(dir_ / aside[0]), c.text);
        // Still the one warning from the first open: neither the save nor the reopening added
        // another.
        EXPECT_EQ(warnings_.size(), 1u);
    }
}

TEST_F(SettingsStoreTest, WhatIsNoRegularFileIsSetAsideUnreadLikeACorruptFile) {
    // A FIFO once blocked the start for ever, waiting for a writer.
    const struct {
        const char* name;
        // The lambdas capture nothing, so a plain function pointer can hold them. An ASSERT inside
        // one needs the void return type and leaves only that lambda.
        void (*make)(const fs::path&);
    } cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        warnings_.clear();
        c.make(file_);

        SettingsStore store = openStore();
        EXPECT_TRUE(store.values().empty());
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find("not a regular file"), std::string::npos) << warnings_[0];
        EXPECT_FALSE(fs::exists(file_));
        // Only the name is checked, since opening a FIFO for reading here would block without a
        // writer.
        ASSERT_EQ(asideFiles().size(), 1u);

        store.set("dia", 2);
        ASSERT_TRUE(store.save());
        EXPECT_TRUE(fs::is_regular_file(file_));
        EXPECT_EQ(openStore().get("dia"), 2);
    }
}

TEST_F(SettingsStoreTest, EachCorruptFileGetsItsOwnAsideName) {
    writeText(file_, "first");
    openStore();
    // The first file has been moved away by now, so this creates a new one under the same name.
    writeText(file_, "second");
    openStore();

    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> contents;
    // Comparing contents shows that the second move did not overwrite the first.
    for (const auto& name : aside) contents.insert(readText(dir_ / name));
    EXPECT_EQ(contents, (std::set<std::string>{"first", "second"}));
    EXPECT_EQ(warnings_.size(), 2u);
}

TEST_F(SettingsStoreTest, CorruptFileThatCannotBeMovedIsNeverOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    writeText(file_, "garbage");
    // The file stays readable, but without write permission on the folder it cannot be renamed.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    SettingsStore store = openStore();
    store.set("dia", 1);
    const bool saved = store.save();
    fs::permissions(dir_, fs::perms::owner_all);

    EXPECT_FALSE(saved);
    // Both the opening and the refused save have run by now, and together they account for two
    // warnings.
    EXPECT_EQ(warnings_.size(), 2u);
    EXPECT_EQ(readText(file_), "garbage");
}

TEST_F(SettingsStoreTest, WarningsGoToStderrWithoutAHandler) {
    writeText(file_, "garbage");
    ::testing::internal::CaptureStderr();
    // The braces pass an empty handler in place of the collector, so warnings_ plays no part here.
    SettingsStore::open(file_, {});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(file_.string()), std::string::npos) << err;
}

// --- default location ------------------------------------------------------------------

// Sets or clears an environment variable for one scope.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied, because setenv may invalidate the pointer getenv returned. The optional keeps a
        // variable that was unset apart from one set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // As a destructor this also runs when a failed assertion leaves the scope early.
    ~EnvOverride() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the variable a second time, possibly over a newer value.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStoreDefaultFile, FollowsXdgThenHomeThenWorkingFolder) {
    // A null pointer means the variable is unset. An empty or relative XDG path is passed over
    // like an unset one, and the working folder is used once HOME is missing too.
    const struct {
        const char* name;
        const char* xdg;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"xdg set", "/xdg", "/home/p", "/xdg/standclear/settings.json"},
        {"xdg empty", "", "/home/p", "/home/p/.local/share/standclear/settings.json"},
        {"xdg relative", "rel", "/home/p", "/home/p/.local/share/standclear/settings.json"},
        {"xdg unset", nullptr, "/home/p", "/home/p/.local/share/standclear/settings.json"},
        {"no home", nullptr, nullptr, fs::current_path() / "standclear-data" / "settings.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both overrides end with each round, so every case starts from the real environment and
        // not from the previous case.
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(SettingsStore::defaultFile(), c.expected);
    }
}

}  // namespace
