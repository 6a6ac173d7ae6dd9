/*
 * Checks an in-memory and a SQLite-backed preference store through the PrefStore interface they
 * share. The parameterised tests write typed values and read them back with the int, float and
 * string getters, on the same store or on a freshly reopened file. The SQLite tests plant damaged,
 * foreign, locked or unreachable files, open a store on them, then compare what it reads back,
 * what lies in the directory and what was logged. A log capture has to exist before the call whose
 * messages it should hold, and a store has to be closed before its file is edited as bytes.
 */
#include "engine/core/prefs.h"
#include "engine/core/log.h"
#include "engine/services/prefs/SqlitePrefs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

struct LogLine {
    log::Level level;
    std::string text;
};

// Collects log messages for as long as it lives. The observer lambda holds this, so the object
// must not be copied and must clear the observer before it dies. Clearing does not bring back an
// earlier observer, so a test should finish with an outer capture before a helper creates its own.
class LogCapture {
public:
    LogCapture() {
        log::set_observer([this](log::Level level, const std::string& text) { lines.push_back({level, text}); });
    }
    ~LogCapture() { log::set_observer(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns copies in the order they were logged. Callers stream front() into an assertion
    // message, which is evaluated when the assertion fails, and there the list is not empty.
    std::vector<std::string> at(log::Level level) const {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            if (l.level == level) out.push_back(l.text);
        }
        return out;
    }
    std::vector<LogLine> lines;
};

// The same seed gives the same bytes on every platform, because the standard fixes the output of
// mt19937. Masking the raw output avoids the distributions, whose results may differ between
// libraries.
std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen() & 0xff);
    return out;
}

// Entries of dir whose name starts with prefix.
std::vector<std::string> entries_starting_with(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 can match just at the start of the name. An empty prefix matches
        // every entry, which one test uses to list the whole directory.
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    // Directory iteration has no defined order, so sorting keeps the result stable.
    std::sort(out.begin(), out.end());
    return out;
}

// Whole seconds, the unit used in the names of files moved aside. Tests take it before and after
// opening a store to bracket the number in the name.
long long unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Plain SQLite access, to build foreign files and look behind the store's back.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        // ADD_FAILURE records the problem and carries on; a fatal ASSERT cannot be used in a
        // constructor because it needs to return. The destructor may still close the handle, as
        // closing a null one does nothing.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path;
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs all statements in the string, separated by semicolons, and stops at the first error,
    // whose code it returns.
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // First column of the first row, as text; nullopt on error or no row.
    std::optional<std::string> scalar(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return std::nullopt;
        std::optional<std::string> out;
        if (sqlite3_step(s) == SQLITE_ROW) {
            // The text belongs to the statement and goes away with sqlite3_finalize, so it is
            // copied into out first. An SQL NULL gives a null pointer here and becomes an empty
            // string, which keeps it apart from nullopt for no row.
            const unsigned char* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// ---------------------------------------------------------------------------
// Behaviour shared by both stores. "sqlite_reopened" closes and reopens the
// file before every check, so each expectation also covers persistence.

struct StoreParam {
    const char* name;
    bool sqlite;
    bool reopen;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StoreParam& param, std::ostream* os) { *os << param.name; }

// Runs each shared test against one kind of store. The store is declared after the directory and
// so is destroyed before it, which means the file is closed before its directory goes.
class PrefStoreTest : public ::testing::TestWithParam<StoreParam> {
protected:
    void SetUp() override { store_ = open(); }

    std::unique_ptr<PrefStore> open() {
        // The path is the same on each call, so a second open() finds the file that the first one
        // wrote.
        return GetParam().sqlite ? open_sqlite_store(dir_.file("prefs.db")) : make_memory_store();
    }

    // The store to check values in: the same one, or a fresh handle on the file.
    PrefStore& check() {
        if (GetParam().reopen) {
            // The old handle has to close first: a plain assignment would open the new store while
            // the old one still held the file. References obtained from store() or an earlier
            // check() dangle after this.
            store_.reset();
            store_ = open();
        }
        return *store_;
    }

    PrefStore& store() { return *store_; }

    void TearDown() override {
        // Closing the store before looking at the log makes messages from the close count too.
        // Every shared test therefore also requires that no warning or error was logged.
        store_.reset();
        EXPECT_TRUE(log_.at(log::Level::Warn).empty()) << log_.at(log::Level::Warn).front();
        EXPECT_TRUE(log_.at(log::Level::Error).empty()) << log_.at(log::Level::Error).front();
    }

    TempDir dir_;
    LogCapture log_;
    std::unique_ptr<PrefStore> store_;
};

// "Money" and "money " differ from the stored key by case or a trailing space, so they prove that
// keys match exactly. The empty string is an ordinary key that has not been set.
TEST_P(PrefStoreTest, AbsentKeysReadAsDefaults) {
    store().set_int("money", 50);
    PrefStore& s = check();
    for (const std::string key : {"levels", "sound", "joystick", "MainMenuController", "FirstTime", "NoThanksCount",
                                  "1", "6", "Money", "money ", ""}) {
        SCOPED_TRACE("key '" + key + "'");
        EXPECT_FALSE(s.has_key(key));
        EXPECT_EQ(s.get_int(key), 0);
        EXPECT_EQ(s.get_float(key), 0.0f);
        EXPECT_EQ(s.get_string(key), "");
    }
    EXPECT_TRUE(s.has_key("money"));
}

// One write and what each of the three typed getters must then return for the key.
struct ValueCase {
    std::string key;
    std::function<void(PrefStore&, const std::string&)> write;
    int as_int;
    float as_float;  // NaN means "expect NaN"
    std::string as_string;
};

TEST_P(PrefStoreTest, TypedValuesAndCrossTypeReads) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each helper returns a closure that holds its own copy of the value, since the closure runs
    // long after the helper has returned.
    auto i = [](int v) { return [v](PrefStore& s, const std::string& k) { s.set_int(k, v); }; };
    auto f = [](float v) { return [v](PrefStore& s, const std::string& k) { s.set_float(k, v); }; };
    auto t = [](std::string v) { return [v](PrefStore& s, const std::string& k) { s.set_string(k, v); }; };
    // Float to int drops the fraction, so -2.9 reads as -2, and clamps at the int limits, so 1e20
    // reads as INT_MAX; NaN reads as 0. 16777217 is 2^24 + 1, which a float cannot hold, so it
    // reads as 16777216. Text never converts to a number, not even "12", and numbers read as empty
    // text. The s suffix keeps the part after the embedded NUL.
    const std::vector<ValueCase> cases = {
        {"money", i(1234), 1234, 1234.0f, ""},
        {"negative", i(-7), -7, -7.0f, ""},
        {"int max", i(INT_MAX), INT_MAX, static_cast<float>(INT_MAX), ""},
        {"int min", i(INT_MIN), INT_MIN, static_cast<float>(INT_MIN), ""},
        {"int beyond float precision", i(16777217), 16777217, 16777216.0f, ""},
        {"joystick", f(0.3f), 0, 0.3f, ""},
        {"positive fraction", f(2.9f), 2, 2.9f, ""},
        {"negative fraction", f(-2.9f), -2, -2.9f, ""},
        {"tiny", f(1e-40f), 0, 1e-40f, ""},
        {"huge", f(1e20f), INT_MAX, 1e20f, ""},
        {"huge negative", f(-1e20f), INT_MIN, -1e20f, ""},
        {"infinity", f(inf), INT_MAX, inf, ""},
        {"nan", f(nan), 0, nan, ""},
        {"4", t("true"), 0, 0.0f, "true"},
        {"numeric text", t("12"), 0, 0.0f, "12"},
        {"empty text", t(""), 0, 0.0f, ""},
        {"utf8 and nul", t("caf\xc3\xa9\0tail"s), 0, 0.0f, "caf\xc3\xa9\0tail"s},
        {"it's \"quoted\"", t("x'); DELETE FROM prefs; --"), 0, 0.0f, "x'); DELETE FROM prefs; --"},
        {"", i(5), 5, 5.0f, ""},
    };
    // All values are written before the first read, so a key that overwrote or disturbed another
    // would show up below.
    for (const auto& c : cases) c.write(store(), c.key);

    PrefStore& s = check();
    for (const auto& c : cases) {
        SCOPED_TRACE("key '" + c.key + "'");
        EXPECT_TRUE(s.has_key(c.key));
        EXPECT_EQ(s.get_int(c.key), c.as_int);
        // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct result.
        if (std::isnan(c.as_float)) {
            EXPECT_TRUE(std::isnan(s.get_float(c.key)));
        } else {
            EXPECT_EQ(s.get_float(c.key), c.as_float);  // exact: a float must come back bit for bit
        }
        EXPECT_EQ(s.get_string(c.key), c.as_string);
    }
}

// Each step changes the type of the same key, so a value left over from the previous type would
// appear in one of the getters. The last step writes 0, which must still count as present.
// "levels" stays at 4 throughout to show that other keys are left alone.
TEST_P(PrefStoreTest, SetReplacesValueAndType) {
    store().set_int("levels", 4);
    struct Step {
        std::function<void(PrefStore&)> write;
        int as_int;
        float as_float;
        std::string as_string;
    };
    const std::vector<Step> steps = {
        {[](PrefStore& s) { s.set_int("sound", 1); }, 1, 1.0f, ""},
        {[](PrefStore& s) { s.set_float("sound", 0.5f); }, 0, 0.5f, ""},
        {[](PrefStore& s) { s.set_string("sound", "loud"); }, 0, 0.0f, "loud"},
        {[](PrefStore& s) { s.set_float("sound", 3.75f); }, 3, 3.75f, ""},
        {[](PrefStore& s) { s.set_int("sound", 0); }, 0, 0.0f, ""},
    };
    for (size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        steps[n].write(store());
        PrefStore& s = check();
        EXPECT_TRUE(s.has_key("sound"));
        EXPECT_EQ(s.get_int("sound"), steps[n].as_int);
        EXPECT_EQ(s.get_float("sound"), steps[n].as_float);
        EXPECT_EQ(s.get_string("sound"), steps[n].as_string);
        EXPECT_EQ(s.get_int("levels"), 4);
    }
}

TEST_P(PrefStoreTest, DeleteAllRemovesEveryKeyAndTheStoreStaysUsable) {
    store().set_int("money", 900);
    store().set_float("joystick", 0.4f);
    store().set_string("2", "true");
    store().delete_all();

    PrefStore& s = check();
    for (const std::string key : {"money", "joystick", "2"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(s.has_key(key));
        EXPECT_EQ(s.get_int(key), 0);
        EXPECT_EQ(s.get_float(key), 0.0f);
        EXPECT_EQ(s.get_string(key), "");
    }

    // Writing after the wipe shows that delete_all left a working store behind, and the second
    // check() shows that the old keys do not come back. With reopening, s is invalid once check()
    // has run again.
    s.set_int("levels", 1);
    PrefStore& again = check();
    EXPECT_EQ(again.get_int("levels"), 1);
    EXPECT_FALSE(again.has_key("money"));
}

// Reopening is paired with SQLite alone, because check() would otherwise replace a memory store
// with a new one. The names become part of the test names, so they may hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreTest,
                         ::testing::Values(StoreParam{"memory", false, false}, StoreParam{"sqlite", true, false},
                                           StoreParam{"sqlite_reopened", true, true}),
                         [](const ::testing::TestParamInfo<StoreParam>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The SQLite file itself.

std::string store_path(const TempDir& dir) { return dir.file("prefs.db"); }

// Asserts that exactly one file in dir was moved aside, under the expected
// name, and that the warning names both paths; returns the aside path.
std::string expect_moved_aside(const TempDir& dir, const LogCapture& log, long long before, long long after) {
    std::vector<std::string> mains;
    for (const auto& name : entries_starting_with(dir.path(), "prefs.db.corrupt-")) {
        // The -wal and -shm files are moved under the same prefix, so they are left out of the
        // count of main files.
        if (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) mains.push_back(name);
    }
    EXPECT_EQ(mains.size(), 1u);
    // A wrong count returns an empty path, since EXPECT does not stop the function. Callers assert
    // that the result is not empty before they read the file.
    if (mains.size() != 1) return {};
    std::smatch m;
    // The whole name must match, so a numbered variant such as one ending in ".1" fails here: with
    // no name taken, the plain form is expected.
    EXPECT_TRUE(std::regex_match(mains[0], m, std::regex(R"(prefs\.db\.corrupt-(\d+))"))) << mains[0];
    if (m.size() == 2) {
        const long long secs = std::stoll(m[1].str());
        EXPECT_GE(secs, before);
        EXPECT_LE(secs, after);
    }
    const std::string aside_path = dir.file(mains[0]);
    const auto warnings = log.at(log::Level::Warn);
    EXPECT_EQ(warnings.size(), 1u);
    if (!warnings.empty()) {
        // The aside path begins with the store path, so a search for the bare store path would
        // succeed on the aside path alone. The trailing space demands a separate mention.
        EXPECT_NE(warnings[0].find(store_path(dir) + " "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(aside_path), std::string::npos) << warnings[0];
    }
    return aside_path;
}

// The store just opened at store_path(dir) is empty, works and persists.
void expect_fresh_store_works(const TempDir& dir, std::unique_ptr<PrefStore> store) {
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->has_key("money"));
    EXPECT_EQ(store->get_int("money"), 0);
    store->set_int("money", 77);
    // Closing here means that 77 has to come from the file when the store is opened again.
    store.reset();
    // This replaces the caller's capture, so callers check their own log before they call this
    // helper.
    LogCapture quiet;
    auto reopened = open_sqlite_store(store_path(dir));
    EXPECT_EQ(reopened->get_int("money"), 77);
    EXPECT_TRUE(quiet.lines.empty()) << quiet.lines.front().text;
}

// Leaves the log checks to each test, because many of these tests expect a warning or an error.
class SqliteStoreTest : public ::testing::Test {
protected:
    std::string path() const { return store_path(dir_); }
    TempDir dir_;
};

TEST_F(SqliteStoreTest, WritesAreCommittedAtOnceInWriteAheadMode) {
    LogCapture log;
    auto a = open_sqlite_store(path());
    a->set_int("money", 310);
    a->set_string("3", "true");

    // A second connection sees the writes while the first is still open.
    auto b = open_sqlite_store(path());
    EXPECT_EQ(b->get_int("money"), 310);
    EXPECT_EQ(b->get_string("3"), "true");
    b->set_float("joystick", 0.7f);
    // The first connection reads a value written by the second after both were opened, so a store
    // may not answer from a private copy made at opening.
    EXPECT_EQ(a->get_float("joystick"), 0.7f);

    RawDb raw(path());
    // The journal mode is recorded in the database file, so a separate connection reports the mode
    // that the store chose.
    EXPECT_EQ(raw.scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.scalar("SELECT value FROM prefs WHERE key = 'money'"), "310");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};

TEST_F(SqliteStoreTest, DamagedFilesAreMovedAsideAndAFreshStoreStarts) {
    // The literal is 16 bytes with its explicit NUL, which the s suffix keeps, and 4080 more make
    // 4096. That case passes a check of the header text and fails further in.
    const std::vector<DamagedCase> cases = {
        {"short text", "this is not a preference store\n"},
        {"random bytes", random_bytes(4096, 1)},
        {"sqlite header then garbage", "SQLite format 3\0"s + random_bytes(4080, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case, as the helper expects to find exactly one file moved aside.
        TempDir dir;
        write_bytes(store_path(dir), c.bytes);

        LogCapture log;
        const long long before = unix_now();
        auto store = open_sqlite_store(store_path(dir));
        const long long after = unix_now();
        const std::string aside = expect_moved_aside(dir, log, before, after);
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(read_bytes(aside), c.bytes);
        expect_fresh_store_works(dir, std::move(store));
        // Compared a second time, after the new store has been written, closed and reopened, to
        // show that none of that touched the file moved aside.
        EXPECT_EQ(read_bytes(aside), c.bytes);
    }
}

TEST_F(SqliteStoreTest, DamagedPagesInsideAStoreAreDetected) {
    {
        auto store = open_sqlite_store(path());
        // 300 values of 200 bytes are 60,000 bytes, enough to spread the table over many pages of
        // 4096 bytes.
        for (int n = 0; n < 300; ++n) store->set_string("key " + std::to_string(n), std::string(200, 'x'));
    }
    ASSERT_FALSE(fs::exists(path() + "-wal"));  // checkpointed on close: the damage lands in the file itself
    std::string bytes = read_bytes(path());
    // The SQLite header stores the page size big-endian at offsets 16 and 17: bytes 0x10 0x00 give
    // 4096. The casts stop a byte above 0x7f from turning negative.
    const size_t page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    ASSERT_GE(bytes.size(), 4 * page);
    // Page 2 is the table's root: wreck it, leave the header valid.
    for (size_t n = page; n < 2 * page; ++n) bytes[n] = static_cast<char>(0xA5);
    write_bytes(path(), bytes);

    LogCapture log;
    const long long before = unix_now();
    auto store = open_sqlite_store(path());
    const std::string aside = expect_moved_aside(dir_, log, before, unix_now());
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(read_bytes(aside), bytes);
    expect_fresh_store_works(dir_, std::move(store));
}

// An index whose copy of a key differs from the table's passes the quick check;
// the key then reads as absent and a write damages the file. The index is
// rebuilt from the table: every value stays, and the warning says so.
TEST_F(SqliteStoreTest, AnIndexOutOfStepWithItsValuesIsRebuilt) {
    {
        auto store = open_sqlite_store(path());
        ASSERT_TRUE(store->commit(
            PrefBatch().set_int("money", 10000).set_int("levels", 10).set_float("sound", 0.5f).set_string("2", "true")));
    }
    ASSERT_FALSE(fs::exists(path() + "-wal"));
    std::optional<std::string> root;
    {
        // The scope closes this connection before the file is read and rewritten as plain bytes.
        RawDb raw(path());
        root = raw.scalar("SELECT rootpage FROM sqlite_master WHERE type = 'index'");
    }
    ASSERT_TRUE(root);
    std::string bytes = read_bytes(path());
    const size_t page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    // Page numbers start at 1, so root page 3 with 4096-byte pages begins at offset 8192.
    const size_t index_page = (std::stoul(*root) - 1) * page;
    // "sound" sorts last, so "soune" keeps the index in order: only the table's row has no entry.
    const size_t at = bytes.find("sound", index_page);
    // Also fails when the key was not found, because npos is larger than any offset.
    ASSERT_LT(at, index_page + page);
    bytes[at + 4] = 'e';
    write_bytes(path(), bytes);

    LogCapture log;
    {
        auto store = open_sqlite_store(path());
        EXPECT_EQ(store->get_float("sound"), 0.5f);
        EXPECT_EQ(store->get_int("money"), 10000);
        EXPECT_TRUE(store->set_int("money", 4321));
    }
    // The same capture covers both openings. A single warning in total shows that the rebuilt
    // index was saved and that the second opening had nothing to repair.
    auto reopened = open_sqlite_store(path());
    EXPECT_EQ(reopened->get_int("money"), 4321);
    EXPECT_EQ(reopened->get_int("levels"), 10);
    EXPECT_EQ(reopened->get_float("sound"), 0.5f);
    EXPECT_EQ(reopened->get_string("2"), "true");
    EXPECT_TRUE(entries_starting_with(dir_.path(), "prefs.db.corrupt-").empty());
    const auto warnings = log.at(log::Level::Warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("rebuilt its index"), std::string::npos) << warnings[0];
    EXPECT_TRUE(log.at(log::Level::Error).empty());
}

// The setup leaves one row to count, so a result of "1" from the file moved aside proves that its
// content survived.
struct ForeignCase {
    const char* name;
    const char* setup_sql;
    const char* count_sql;
};

TEST_F(SqliteStoreTest, SqliteFilesOfAnotherShapeAreMovedAside) {
    // These are all valid SQLite files, so an integrity check alone would accept them; the schema
    // has to be compared. The third has columns named key, type and value but no primary key, and
    // the last has no table at all.
    const std::vector<ForeignCase> cases = {
        {"another table", "CREATE TABLE scores (id INTEGER, points INTEGER); INSERT INTO scores VALUES (1, 99);",
         "SELECT count(*) FROM scores"},
        {"prefs with other columns", "CREATE TABLE prefs (name TEXT, v INTEGER); INSERT INTO prefs VALUES ('money', 5);",
         "SELECT count(*) FROM prefs"},
        {"prefs without a key",
         "CREATE TABLE prefs (key TEXT, type TEXT, value); INSERT INTO prefs VALUES ('money', 'int', 5);",
         "SELECT count(*) FROM prefs"},
        {"only a view", "CREATE VIEW v AS SELECT 1 AS one;", "SELECT count(*) FROM v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            RawDb raw(store_path(dir));
            ASSERT_EQ(raw.exec(c.setup_sql), SQLITE_OK);
        }
        LogCapture log;
        const long long before = unix_now();
        auto store = open_sqlite_store(store_path(dir));
        const std::string aside = expect_moved_aside(dir, log, before, unix_now());
        ASSERT_FALSE(aside.empty());
        expect_fresh_store_works(dir, std::move(store));
        RawDb moved(aside);
        EXPECT_EQ(moved.scalar(c.count_sql), "1");
    }
}

// SQLite treats a file of zero length as an empty database, so it is no sign of damage: nothing is
// logged and nothing is moved.
TEST_F(SqliteStoreTest, AnEmptyFileIsAFreshStore) {
    write_bytes(path(), "");
    LogCapture log;
    auto store = open_sqlite_store(path());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
    EXPECT_TRUE(entries_starting_with(dir_.path(), "prefs.db.corrupt").empty());
    expect_fresh_store_works(dir_, std::move(store));
}

TEST_F(SqliteStoreTest, ExistingAsideNamesAreNeverOverwritten) {
    const long long now = unix_now();
    std::vector<std::pair<std::string, std::string>> older;
    // The second in which the store will pick its name is not known in advance, so 32 seconds are
    // covered, from one before now to 30 after. Both the plain name and ".1" are taken for each,
    // which leaves ".2" as the next free one.
    for (long long s = now - 1; s <= now + 30; ++s) {
        const std::string base = path() + ".corrupt-" + std::to_string(s);
        older.emplace_back(base, "older " + std::to_string(s));
        older.emplace_back(base + ".1", "older " + std::to_string(s) + ".1");
    }
    for (const auto& [file, text] : older) write_bytes(file, text);
    const std::string garbage = random_bytes(2048, 3);
    write_bytes(path(), garbage);

    LogCapture log;
    auto store = open_sqlite_store(path());
    for (const auto& [file, text] : older) EXPECT_EQ(read_bytes(file), text) << file;

    std::vector<std::string> fresh;
    for (const auto& name : entries_starting_with(dir_.path(), "prefs.db.corrupt-")) {
        if (std::regex_match(name, std::regex(R"(prefs\.db\.corrupt-\d+\.2)"))) fresh.push_back(name);
    }
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(read_bytes(dir_.file(fresh[0])), garbage);
    ASSERT_EQ(log.at(log::Level::Warn).size(), 1u);
    EXPECT_NE(log.at(log::Level::Warn)[0].find(dir_.file(fresh[0])), std::string::npos);
    expect_fresh_store_works(dir_, std::move(store));
}

TEST_F(SqliteStoreTest, SideFilesMoveWithTheDamagedFile) {
    const std::string garbage = random_bytes(4096, 4);
    const std::string stale_log = random_bytes(1000, 5);
    write_bytes(path(), garbage);
    write_bytes(path() + "-wal", stale_log);

    LogCapture log;
    const long long before = unix_now();
    auto store = open_sqlite_store(path());
    const std::string aside = expect_moved_aside(dir_, log, before, unix_now());
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(read_bytes(aside), garbage);
    // A write-ahead log belongs to one database file, so it follows the damaged file and keeps its
    // suffix after the new name.
    EXPECT_EQ(read_bytes(aside + "-wal"), stale_log);
    expect_fresh_store_works(dir_, std::move(store));
}

TEST_F(SqliteStoreTest, UnusableLocationsFallBackToMemory) {
    const std::string blocker = dir_.file("blocker");
    write_bytes(blocker, "keep me");
    fs::create_directories(dir_.path() / "a-directory");
    // The three targets fail in different ways: a parent that is a regular file, a target that is
    // itself a directory, and a parent that does not exist.
    for (const std::string& target : {blocker + "/prefs.db", dir_.file("a-directory"), dir_.file("missing/prefs.db")}) {
        SCOPED_TRACE(target);
        LogCapture log;
        // Declared outside the assertion, because the macro puts its statement in a block of its
        // own.
        std::unique_ptr<PrefStore> store;
        ASSERT_NO_THROW(store = open_sqlite_store(target));
        ASSERT_NE(store, nullptr);
        const auto warnings = log.at(log::Level::Warn);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(target), std::string::npos) << warnings[0];
        store->set_int("money", 12);
        store->set_string("5", "true");
        EXPECT_EQ(store->get_int("money"), 12);
        EXPECT_EQ(store->get_string("5"), "true");
    }
    EXPECT_EQ(read_bytes(blocker), "keep me");
    EXPECT_TRUE(fs::is_directory(dir_.path() / "a-directory"));
    EXPECT_TRUE(entries_starting_with(dir_.path(), "").size() == 2u);  // nothing moved or created beside them
}

TEST_F(SqliteStoreTest, AStoreLockedByAnotherProcessIsLeftAlone) {
    {
        auto store = open_sqlite_store(path());
        store->set_int("money", 640);
    }
    {
        RawDb other(path());
        // In write-ahead mode BEGIN EXCLUSIVE by itself still lets other connections read, so the
        // exclusive locking mode is needed to shut the store out. The holder is a second
        // connection in this process.
        ASSERT_EQ(other.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;"),
                  SQLITE_OK);
        LogCapture log;
        auto store = open_sqlite_store(path());
        EXPECT_EQ(log.at(log::Level::Warn).size(), 1u);
        EXPECT_TRUE(entries_starting_with(dir_.path(), "prefs.db.corrupt").empty());
        store->set_int("money", 1);  // kept in memory only
        EXPECT_EQ(store->get_int("money"), 1);
        // Exclusive locking mode can keep the lock after the commit. It ends when the connection
        // closes with this scope, so the file is opened again after that.
        other.exec("COMMIT");
    }
    LogCapture log;
    auto store = open_sqlite_store(path());
    // 640 and not 1: the write to the fallback store never reached the file, and the lock did not
    // lead to the file being replaced.
    EXPECT_EQ(store->get_int("money"), 640);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

TEST_F(SqliteStoreTest, WriteFailuresAreLoggedNotThrown) {
    auto store = open_sqlite_store(path());
    store->set_int("money", 5);
    RawDb other(path());
    // A second writer is refused while this transaction is open, though it changes nothing itself.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock

    LogCapture log;
    EXPECT_NO_THROW(store->set_int("money", 6));
    EXPECT_NO_THROW(store->delete_all());
    const auto errors = log.at(log::Level::Error);
    // One error for each refused write, the set and the wipe. As both had no effect, the old value
    // 5 is still there below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"money\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(path()), std::string::npos) << errors[0];
    EXPECT_EQ(store->get_int("money"), 5);  // readers are not blocked by the writer

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    // The same store writes again once the lock is gone, without being reopened, and the error
    // count stays at two.
    store->set_int("money", 7);
    EXPECT_EQ(store->get_int("money"), 7);
    EXPECT_EQ(log.at(log::Level::Error).size(), 2u);
}

}  // namespace
}  // namespace qel
