// Writes that belong together land together: batches in both stores, a
// purchase killed at every file write, and stores that cannot be used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/services/prefs/SqlitePrefs.h"
#include "support/ReadOnlyFile.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// A scratch folder that lives as long as the object. The process id and test name keep parallel
// runs and different tests apart; the name is only available while a test is running. The
// constructor clears what a crashed run with the same name may have left.
class Dir {
public:
    Dir() {
        path_ = fs::temp_directory_path() /
                ("qel-batch-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Dir() {
        // The error_code form does not throw on a file system error, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Reads in binary so that comparisons are byte for byte; a file that cannot be opened reads as
// empty.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Swallows the log messages that failing stores are expected to cause. The destructor sets fixed
// values and not the ones it found, so two of these must not be nested.
class QuietLog {
public:
    QuietLog() {
        log::set_observer([](log::Level, const std::string&) {});
        log::set_console_level(log::Level::Error);
    }
    ~QuietLog() {
        log::set_observer(nullptr);
        log::set_console_level(log::Level::Warn);
    }
};

TEST(PrefBatch, LandsWholeInBothStores) {
    Dir dir;
    for (bool sqlite : {false, true}) {
        SCOPED_TRACE(sqlite ? "sqlite" : "memory");
        auto store = sqlite ? open_sqlite_store(dir.file("prefs.db")) : make_memory_store();
        store->set_int("money", 150);
        store->set_string("3", "true");
        // Key "3" is not in the batch and must survive it. The float is compared exactly below, so
        // the store has to give back the very same value.
        EXPECT_TRUE(store->commit(PrefBatch().set_int("money", 50).set_string("2", "true").set_float("joystick", 0.6f)));
        EXPECT_EQ(store->get_int("money"), 50);
        EXPECT_EQ(store->get_string("2"), "true");
        EXPECT_EQ(store->get_float("joystick"), 0.6f);
        EXPECT_EQ(store->get_string("3"), "true");
        // A reset followed by writes in the same batch leaves only those writes.
        EXPECT_TRUE(store->commit(PrefBatch().set_int("levels", 9).delete_all().set_int("levels", 1)));
        EXPECT_FALSE(store->has_key("money"));
        EXPECT_FALSE(store->has_key("3"));
        EXPECT_EQ(store->get_int("levels"), 1);
        EXPECT_EQ(store->unsaved_reason(), "");
    }
}

TEST(PrefBatch, ABatchThatCannotLandChangesNothing) {
    Dir dir;
    QuietLog quiet;
    auto store = open_sqlite_store(dir.file("prefs.db"));
    store->set_int("money", 150);
    sqlite3* other = nullptr;
    // A second connection holds the write lock through BEGIN IMMEDIATE, so the store's commit
    // cannot get it and must return false with neither key changed.
    ASSERT_EQ(sqlite3_open(dir.file("prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store->commit(PrefBatch().set_int("money", 50).set_string("2", "true")));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store->get_int("money"), 150);
    EXPECT_FALSE(store->has_key("2"));
    // The same batch lands once the lock is gone, so the failed attempt left no half-open
    // transaction behind.
    EXPECT_TRUE(store->commit(PrefBatch().set_int("money", 50).set_string("2", "true")));
    EXPECT_EQ(store->get_int("money"), 50);
}

// ---------------------------------------------------------------------------
// A file layer under SQLite that kills the process at its nth write or sync.

sqlite3_vfs* g_real_vfs = nullptr;
// SQLite keeps pointers to this struct and to the tables below, so they need to live as long as
// the process.
sqlite3_vfs g_killing_vfs;
int g_writes_left = 0;  // 0: never kill
// A map and not a vector, because open files point at the wrapped tables and a map's entries do
// not move when others are added.
std::map<const sqlite3_io_methods*, sqlite3_io_methods> g_wrapped;  // by the real table
std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> g_real_of;

const sqlite3_io_methods* real_methods(sqlite3_file* f) { return g_real_of.at(f->pMethods); }

// The kill comes before the write it counts: with 3 left, two writes reach the file and the third
// does not. SIGKILL cannot be caught, so nothing gets to flush or roll back.
void write_point() {
    if (g_writes_left > 0 && --g_writes_left == 0) ::raise(SIGKILL);
}

int killing_write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
    write_point();
    return real_methods(f)->xWrite(f, data, n, offset);
}

// Syncs count as well, which places kills between data being written and being forced to disk.
int killing_sync(sqlite3_file* f, int flags) {
    write_point();
    return real_methods(f)->xSync(f, flags);
}

// Lets the real layer open the file, then swaps its method table for a copy in which only write
// and sync differ. Locks, reads and shared memory therefore still run the real code and are not
// counted.
int killing_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    const int rc = g_real_vfs->xOpen(g_real_vfs, name, file, flags, out_flags);
    // A file that failed to open or has no methods is left as it is; there is nothing to wrap.
    if (rc != SQLITE_OK || file->pMethods == nullptr) return rc;
    const sqlite3_io_methods* real = file->pMethods;
    // Files of the same kind share one real table, so it is copied once and reused. The reverse
    // entry is what real_methods() looks up.
    auto [it, fresh] = g_wrapped.try_emplace(real, *real);
    if (fresh) {
        it->second.xWrite = killing_write;
        it->second.xSync = killing_sync;
        g_real_of[&it->second] = real;
    }
    file->pMethods = &it->second;
    return rc;
}

// Only ever in a child process: the layer becomes SQLite's default there.
void install_killing_vfs() {
    // The real layer has to be found before the new one is registered as the default; afterwards
    // this call would return the wrapper, which would then open files through itself.
    g_real_vfs = sqlite3_vfs_find(nullptr);
    g_killing_vfs = *g_real_vfs;
    g_killing_vfs.zName = "killing";
    g_killing_vfs.xOpen = killing_open;
    sqlite3_vfs_register(&g_killing_vfs, 1);
}

// What the player has after a restart: the money left, and whether item "2" was bought.
struct Stored {
    int money;
    bool owned;
};

// Runs the purchase in a child killed at its nth write; returns what a fresh
// launch finds, and whether the kill came before the purchase was done.
Stored purchase_killed_at(const std::string& path, int n, const std::function<void(PrefStore&)>& purchase,
                          bool& killed) {
    // The side files go too: a journal left by the previous kill could otherwise be replayed into
    // the new database.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix);
    // The store is a temporary and closes at the end of this statement, before the fork, because
    // an SQLite connection must not be carried into a child.
    open_sqlite_store(path)->set_int("money", 150);
    const pid_t child = ::fork();
    if (child == 0) {
        install_killing_vfs();
        auto store = open_sqlite_store(path);
        // Counting starts after the store is open, so n covers the purchase and the closing, not
        // the setup. The parent's own counter stays 0.
        g_writes_left = n;
        purchase(*store);
        // _exit() runs no destructors, so the store is closed by hand. _exit() is used so that the
        // child does not run the test program's own exit handlers.
        store.reset();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that got through all its writes exits with 0 instead; anything else is a failure of
    // the test itself.
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
    // This open is where SQLite recovers from whatever the killed child left.
    auto store = open_sqlite_store(path);
    return {store->get_int("money"), store->get_string("2") == "true"};
}

// Moves the kill one write later each time until a run finishes by itself, so every step of the
// purchase is interrupted once. The two separate writes are the control: they must show a split,
// or the test could not have noticed one in the batch.
TEST(PrefBatch, APurchaseKilledAtAnyWriteIsWholeOrNotThereAtAll) {
    Dir dir;
    QuietLog quiet;
    const std::string path = dir.file("prefs.db");
    const auto one_batch = [](PrefStore& s) { s.commit(PrefBatch().set_int("money", 50).set_string("2", "true")); };
    const auto two_writes = [](PrefStore& s) {
        s.set_int("money", 50);
        s.set_string("2", "true");
    };
    struct Way {
        const char* name;
        std::function<void(PrefStore&)> purchase;
        bool can_split;
    };
    const Way ways[] = {{"one batch", one_batch, false}, {"two separate writes", two_writes, true}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        int kill_points = 0;
        int splits = 0;
        // The loop normally ends through the break; 200 only bounds it.
        for (int n = 1; n < 200; ++n) {
            SCOPED_TRACE("killed at write " + std::to_string(n));
            bool killed = false;
            const Stored s = purchase_killed_at(path, n, way.purchase, killed);
            const bool before = s.money == 150 && !s.owned;
            const bool after = s.money == 50 && s.owned;
            if (!way.can_split) {
                EXPECT_TRUE(before || after) << "money " << s.money << ", owned " << s.owned;
            }
            // Paid but not owned: 50 money without the item, the state a batch must rule out.
            if (s.money == 50 && !s.owned) ++splits;
            if (!killed) {
                EXPECT_TRUE(after);
                break;
            }
            ++kill_points;
        }
        // Fewer than two kills would mean the purchase hardly reached the wrapped file layer, and
        // the checks above would prove little.
        EXPECT_GE(kill_points, 2);
        // The harness can see a split: two separate commits show one.
        if (way.can_split) {
            EXPECT_GE(splits, 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Stores that cannot be used: the run goes on in memory, says why in a few
// words, and never writes to the file.


TEST(UnsavedStore, SaysWhyAndNeverTouchesTheFile) {
    Dir dir;
    QuietLog quiet;
    const std::string folder = dir.file("folder");
    fs::create_directories(folder);
    const std::string locked = dir.file("locked.db");
    const std::string readonly = dir.file("readonly.db");
    for (const std::string& p : {locked, readonly}) open_sqlite_store(p)->set_int("money", 640);

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(locked.c_str(), &holder), SQLITE_OK);
    // In WAL mode an exclusive transaction alone still lets others read, so exclusive locking is
    // asked for as well. The update changes no value but makes the connection take its write lock.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    test::ReadOnlyFile guard(readonly);

    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in its place", folder, "a folder is in the save file's place"},
        {"held by another process", locked, "another copy of the game is using the save file"},
        {"a read-only file", readonly, "the save file is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Where the file could not be made read-only the case would test nothing, so it fails
        // openly instead of being passed over.
        if (c.path == readonly && !guard.holds()) {
            ADD_FAILURE() << "this machine cannot make a file read-only";
            continue;
        }
        // Taken after the locks and the read-only mark are in place, so any later difference comes
        // from the store. The folder has no bytes and is checked for emptiness instead.
        const std::string before = fs::is_regular_file(c.path) ? read_bytes(c.path) : "";
        auto store = open_sqlite_store(c.path);
        EXPECT_EQ(store->unsaved_reason(), c.reason);
        // The commit succeeds because memory takes it; only unsaved_reason() tells that it will
        // not last.
        EXPECT_TRUE(store->commit(PrefBatch().set_int("money", 1).set_string("2", "true")));
        EXPECT_EQ(store->get_int("money"), 1);
        // Closed before comparing, so that a write made on closing would be caught too.
        store.reset();
        if (fs::is_regular_file(c.path)) {
            EXPECT_EQ(read_bytes(c.path), before);
        } else {
            EXPECT_TRUE(fs::is_empty(c.path));
        }
    }
    // The lock has to go before the file can be opened normally again. The 640 from the start must
    // then still be there, not the 1 that lived in memory.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    auto after = open_sqlite_store(locked);
    EXPECT_EQ(after->get_int("money"), 640);
    EXPECT_FALSE(after->has_key("2"));
}

}  // namespace
}  // namespace qel
