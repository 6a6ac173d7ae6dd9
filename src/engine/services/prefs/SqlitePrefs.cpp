#include "engine/services/prefs/SqlitePrefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Another copy of the game may hold the lock for a moment; wait a little
// rather than fail the write.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
    " value)";  // no declared type: the value keeps its own storage class

// Side files SQLite keeps next to the database; they belong to it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

enum class Kind { None, Int, Float, Text };

// Resets a statement when the call is done so no read lock lingers and the
// bound text (not copied) is released before the caller's string goes away.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StmtUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

int bind_text(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), static_cast<sqlite3_uint64>(text.size()),
                               SQLITE_STATIC, SQLITE_UTF8);
}

Kind kind_of(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = sqlite3_column_text(stmt, column);
    if (t == nullptr) return Kind::None;
    const std::string type(reinterpret_cast<const char*>(t));
    if (type == "int") return Kind::Int;
    if (type == "float") return Kind::Float;
    if (type == "text") return Kind::Text;
    return Kind::None;
}

// SQLite stores a NaN double as NULL; a float row holding NULL was a NaN.
double float_column(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::numeric_limits<double>::quiet_NaN();
    return sqlite3_column_double(stmt, column);
}

class SqliteStore final : public PrefStore {
public:
    SqliteStore(std::string path, Db db, Stmt select, Stmt exists, Stmt upsert, Stmt clear)
        : path_(std::move(path)),
          db_(std::move(db)),
          select_(std::move(select)),
          exists_(std::move(exists)),
          upsert_(std::move(upsert)),
          clear_(std::move(clear)) {}

    ~SqliteStore() override {
        // Statements before the connection.
        select_.reset();
        exists_.reset();
        upsert_.reset();
        clear_.reset();
    }

    bool has_key(const std::string& key) const override {
        sqlite3_stmt* s = exists_.get();
        StmtUse use(s);
        int rc = bind_text(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) report("cannot read \"" + key + "\"");
        return false;
    }

    int get_int(const std::string& key) const override {
        int out = 0;
        lookup(key, [&](sqlite3_stmt* s, Kind kind) {
            if (kind == Kind::Int) {
                const sqlite3_int64 v = sqlite3_column_int64(s, 1);
                out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
            } else if (kind == Kind::Float) {
                out = float_value_as_int(float_column(s, 1));
            }
        });
        return out;
    }

    float get_float(const std::string& key) const override {
        float out = 0.0f;
        lookup(key, [&](sqlite3_stmt* s, Kind kind) {
            if (kind == Kind::Int) {
                out = static_cast<float>(sqlite3_column_int64(s, 1));
            } else if (kind == Kind::Float) {
                out = static_cast<float>(float_column(s, 1));
            }
        });
        return out;
    }

    std::string get_string(const std::string& key) const override {
        std::string out;
        lookup(key, [&](sqlite3_stmt* s, Kind kind) {
            if (kind != Kind::Text) return;
            // Read with its length so text holding NUL bytes comes back whole.
            const void* blob = sqlite3_column_blob(s, 1);
            const int size = sqlite3_column_bytes(s, 1);
            if (blob != nullptr && size > 0) out.assign(static_cast<const char*>(blob), static_cast<size_t>(size));
        });
        return out;
    }

    bool commit(const PrefBatch& batch) override {
        if (!exec("BEGIN IMMEDIATE")) {
            report("cannot " + describe(batch));
            return false;
        }
        bool ok = !batch.clears_all() || step_done(clear_.get());
        for (const PrefBatch::Write& w : batch.writes()) {
            if (ok) ok = write(w);
        }
        if (ok) ok = exec("COMMIT");
        if (ok) return true;
        report("cannot " + describe(batch));
        exec("ROLLBACK");
        return false;
    }

private:
    template <typename F>
    void lookup(const std::string& key, F&& read_row) const {
        sqlite3_stmt* s = select_.get();
        StmtUse use(s);
        int rc = bind_text(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            read_row(s, kind_of(s, 0));
        } else if (rc != SQLITE_DONE) {
            report("cannot read \"" + key + "\"");
        }
    }

    bool exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    static bool step_done(sqlite3_stmt* s) {
        StmtUse use(s);
        return sqlite3_step(s) == SQLITE_DONE;
    }

    bool write(const PrefBatch::Write& w) {
        sqlite3_stmt* s = upsert_.get();
        StmtUse use(s);
        int rc = bind_text(s, 1, w.key);
        if (const int* i = std::get_if<int>(&w.value)) {
            if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 2, "int", -1, SQLITE_STATIC);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&w.value)) {
            if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 2, "float", -1, SQLITE_STATIC);
            if (rc == SQLITE_OK) rc = sqlite3_bind_double(s, 3, static_cast<double>(*f));
        } else {
            if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 2, "text", -1, SQLITE_STATIC);
            if (rc == SQLITE_OK) rc = bind_text(s, 3, std::get<std::string>(w.value));
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        return rc == SQLITE_DONE;
    }

    // "write "money" and "2"", "delete the stored keys", for the log.
    static std::string describe(const PrefBatch& batch) {
        std::string keys;
        for (const PrefBatch::Write& w : batch.writes()) keys += (keys.empty() ? "\"" : " and \"") + w.key + "\"";
        if (!batch.clears_all()) return "write " + keys;
        return "delete the stored keys" + (keys.empty() ? std::string() : " and write " + keys);
    }

    void report(const std::string& what) const {
        log::error("preference store " + path_ + ": " + what + ": " + sqlite3_errmsg(db_.get()));
    }

    std::string path_;
    Db db_;
    Stmt select_;
    Stmt exists_;
    Stmt upsert_;
    Stmt clear_;
};

enum class Outcome { Ok, NotAStore, CannotOpen };

struct OpenResult {
    Outcome outcome = Outcome::CannotOpen;
    std::string reason;
    int code = SQLITE_CANTOPEN;  // what the player is told comes from this, and from system_error
    std::unique_ptr<PrefStore> store;
    int system_error = 0;
};

bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement to the end and collects its rows as text.
int run_query(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c) {
            const unsigned char* t = sqlite3_column_text(stmt.get(), c);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        rows.push_back(std::move(row));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool check_passed(const std::vector<std::vector<std::string>>& check) {
    return check.size() == 1 && !check[0].empty() && check[0][0] == "ok";
}

// Every fault the integrity check found lies in an index, none in a table.
bool only_index_faults(const std::vector<std::vector<std::string>>& check) {
    for (const auto& row : check) {
        if (row.empty() || (row[0].find(" from index ") == std::string::npos && row[0].find(" in index ") == std::string::npos))
            return false;
    }
    return !check.empty();
}

OpenResult failed(Outcome outcome, std::string reason, int code = SQLITE_CANTOPEN) {
    return {outcome, std::move(reason), code, nullptr};
}

// A failed query says whether the file is damaged (move it aside) or merely
// unreachable right now (locked, I/O error: leave it alone).
OpenResult query_failed(sqlite3* db, int rc) {
    OpenResult result = failed(is_damage(rc) ? Outcome::NotAStore : Outcome::CannotOpen, sqlite3_errmsg(db), rc);
    result.system_error = sqlite3_system_errno(db);
    return result;
}

// Checked before SQLite touches the file: opening a file that is not SQLite
// at all can still make SQLite truncate a write-ahead log lying next to it.
bool has_foreign_header(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;  // unreadable: SQLite reports it
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    if (got == 0) return false;  // an empty file is an empty database
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    return got < 16 || std::memcmp(header, kMagic, sizeof kMagic) != 0;
}

OpenResult try_open(const std::string& path) {
    if (has_foreign_header(path)) return failed(Outcome::NotAStore, "not an SQLite file");

    sqlite3* raw = nullptr;
    const int open_rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (open_rc != SQLITE_OK)
        return failed(Outcome::CannotOpen, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(open_rc), open_rc);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    if (sqlite3_db_readonly(db.get(), "main") == 1) return failed(Outcome::CannotOpen, "the file is read-only", SQLITE_READONLY);

    // The first read of the schema is where a damaged header shows up.
    std::vector<std::vector<std::string>> objects;
    int rc = run_query(db.get(), "SELECT type, name FROM sqlite_master", objects);
    if (rc != SQLITE_OK) return query_failed(db.get(), rc);

    // The full check: the quick one misses an index out of step with its table,
    // where a key reads as absent though the table holds it and the next write
    // damages the file for good.
    std::vector<std::vector<std::string>> check;
    rc = run_query(db.get(), "PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) return query_failed(db.get(), rc);
    if (!check_passed(check) && only_index_faults(check)) {
        // An index is made from its table, so rebuilding it loses nothing.
        const std::string fault = check[0][0];
        check.clear();
        rc = sqlite3_exec(db.get(), "REINDEX", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_CONSTRAINT) return failed(Outcome::NotAStore, "integrity check failed: " + fault);
        if (rc == SQLITE_OK) rc = run_query(db.get(), "PRAGMA integrity_check", check);
        if (rc != SQLITE_OK) return query_failed(db.get(), rc);
        if (check_passed(check)) log::warn("preference store " + path + ": rebuilt its index (" + fault + ")");
    }
    if (!check_passed(check)) {
        return failed(Outcome::NotAStore,
                      "integrity check failed" + (check.empty() || check[0].empty() ? "" : ": " + check[0][0]));
    }

    bool has_table = false;
    for (const auto& o : objects) {
        if (o.size() == 2 && o[0] == "table" && o[1] == "prefs") has_table = true;
    }
    if (has_table) {
        std::vector<std::vector<std::string>> columns;  // cid, name, type, notnull, default, pk
        rc = run_query(db.get(), "PRAGMA table_info(prefs)", columns);
        if (rc != SQLITE_OK) return query_failed(db.get(), rc);
        std::set<std::string> names;
        bool key_is_primary = false;
        for (const auto& c : columns) {
            if (c.size() < 6) continue;
            names.insert(c[1]);
            if (c[1] == "key" && c[5] == "1") key_is_primary = true;
        }
        if (names != std::set<std::string>{"key", "type", "value"} || !key_is_primary) {
            return failed(Outcome::NotAStore, "table prefs has another shape");
        }
    } else if (!objects.empty()) {
        // Someone else's database: adding our table to it would mix the two.
        return failed(Outcome::NotAStore, "no prefs table in a non-empty database");
    }

    // Not fatal: some file systems lack the shared memory the log needs.
    std::vector<std::vector<std::string>> mode;
    rc = run_query(db.get(), "PRAGMA journal_mode=WAL", mode);
    const std::string got = rc != SQLITE_OK                   ? std::string(sqlite3_errmsg(db.get()))
                            : mode.empty() || mode[0].empty() ? std::string("no answer")
                                                              : mode[0][0];
    if (got != "wal") log::warn("preference store " + path + ": cannot use write-ahead logging (" + got + ")");

    if (!has_table) {
        char* message = nullptr;
        rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, &message);
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        if (rc != SQLITE_OK) return failed(is_damage(rc) ? Outcome::NotAStore : Outcome::CannotOpen, text, rc);
    }

    auto prepare = [&](const char* sql, Stmt& out) {
        sqlite3_stmt* s = nullptr;
        const int prc = sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr);
        out.reset(s);
        return prc;
    };
    Stmt select, exists, upsert, clear;
    rc = prepare("SELECT type, value FROM prefs WHERE key = ?1", select);
    if (rc == SQLITE_OK) rc = prepare("SELECT 1 FROM prefs WHERE key = ?1", exists);
    if (rc == SQLITE_OK) rc = prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", upsert);
    if (rc == SQLITE_OK) rc = prepare("DELETE FROM prefs", clear);
    if (rc != SQLITE_OK) return query_failed(db.get(), rc);

    OpenResult ok;
    ok.outcome = Outcome::Ok;
    ok.store = std::make_unique<SqliteStore>(path, std::move(db), std::move(select), std::move(exists),
                                             std::move(upsert), std::move(clear));
    return ok;
}

bool path_taken(const std::string& p) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return true;  // unsure: do not reuse
    return fs::exists(st);
}

// "<path>.corrupt-<unix-seconds>", with ".1", ".2", ... when that is taken.
std::string aside_name(const std::string& path) {
    const auto secs =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string base = path + ".corrupt-" + std::to_string(secs);
    auto taken = [](const std::string& candidate) {
        if (path_taken(candidate)) return true;
        for (const char* suffix : kSideSuffixes) {
            if (path_taken(candidate + suffix)) return true;
        }
        return false;
    };
    std::string candidate = base;
    for (int n = 1; taken(candidate); ++n) candidate = base + "." + std::to_string(n);
    return candidate;
}

// Moves the file and its side files; a stale write-ahead log left behind
// would be replayed into the fresh store.
bool move_aside(const std::string& path, const std::string& aside, std::string& problem) {
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        problem = "cannot rename " + path + " to " + aside + ": " + ec.message();
        return false;
    }
    for (const char* suffix : kSideSuffixes) {
        const std::string side = path + suffix;
        if (!path_taken(side)) continue;
        fs::rename(side, aside + suffix, ec);
        if (ec) {
            problem = "cannot rename " + side + " to " + aside + suffix + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// A few words for the player; the log keeps the details.
std::string player_reason(const std::string& path, int code, int system_error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "a folder is in the save file's place";
    if (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        return "the save file is read-only";
    if (system_error == ENOSPC) return "the disk is full";
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another copy of the game is using the save file";
        case SQLITE_READONLY:
        case SQLITE_PERM: return "the save file is read-only";
        case SQLITE_FULL: return "the disk is full";
        default: return "the save file cannot be opened";
    }
}

// The run plays on whatever the file still lets itself be read for.
std::unique_ptr<PrefStore> memory_fallback(const std::string& path, const std::string& reason, int code,
                                           int system_error = 0, bool read_saved = true) {
    const PrefBatch saved = read_saved ? read_sqlite_values(path) : PrefBatch();
    log::warn("cannot open preference store " + path + " (" + reason + "); playing on its " +
              std::to_string(saved.writes().size()) + " saved values, keeping changes in memory for this run");
    return make_unsaved_store(player_reason(path, code, system_error), saved);
}

// Opens the file for reading only, as "file:" address with the given query.
Db open_for_reading(const std::string& path, const char* query, int& rc) {
    std::string address = "file://";
    std::error_code ec;
    for (const char c : fs::absolute(path, ec).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char kHex[] = "0123456789ABCDEF";
            address += '%';
            address += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            address += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            address += c;
        }
    }
    address += query;
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(address.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    return Db(raw);
}

bool read_rows(sqlite3* db, PrefBatch& values) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &raw, nullptr) != SQLITE_OK) return false;
    Stmt stmt(raw);
    PrefBatch rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = stmt.get();
        const unsigned char* key = sqlite3_column_text(s, 0);
        if (key == nullptr) continue;
        const std::string name(reinterpret_cast<const char*>(key));
        switch (kind_of(s, 1)) {
            case Kind::Int: {
                const sqlite3_int64 v = sqlite3_column_int64(s, 2);
                rows.set_int(name, v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v));
                break;
            }
            case Kind::Float: rows.set_float(name, static_cast<float>(float_column(s, 2))); break;
            case Kind::Text: {
                const void* blob = sqlite3_column_blob(s, 2);
                const int size = sqlite3_column_bytes(s, 2);
                rows.set_string(name, blob != nullptr && size > 0
                                          ? std::string(static_cast<const char*>(blob), static_cast<size_t>(size))
                                          : std::string());
                break;
            }
            case Kind::None: break;
        }
    }
    if (rc != SQLITE_DONE) return false;
    values = std::move(rows);
    return true;
}

}  // namespace

PrefBatch read_sqlite_values(const std::string& path) {
    PrefBatch values;
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec) || has_foreign_header(path)) return values;
    // Plainly first, so a write-ahead log is read too; a file on a read-only
    // mount without the log's shared memory can only be read as unchanging.
    int rc = SQLITE_OK;
    Db db = open_for_reading(path, "", rc);
    if (rc == SQLITE_OK && read_rows(db.get(), values)) return values;
    const int primary = (db ? sqlite3_extended_errcode(db.get()) : rc) & 0xff;
    // Another process in the middle of a write: never read its half-written pages.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return values;
    db = open_for_reading(path, "?immutable=1", rc);
    if (rc == SQLITE_OK) read_rows(db.get(), values);
    return values;
}

std::unique_ptr<PrefStore> open_sqlite_store(const std::string& path) {
    // SQLite treats an empty name as a private temporary file.
    if (path.empty()) return memory_fallback(path, "no path given", SQLITE_CANTOPEN);

    OpenResult first = try_open(path);
    if (first.outcome == Outcome::Ok) return std::move(first.store);
    if (first.outcome == Outcome::CannotOpen)
        return memory_fallback(path, first.reason, first.code, first.system_error);

    const std::string aside = aside_name(path);
    std::string problem;
    if (!move_aside(path, aside, problem)) {
        return memory_fallback(path, "not a valid store (" + first.reason + ") and " + problem, SQLITE_CANTOPEN, 0,
                               false);
    }
    log::warn("preference store " + path + " is not a valid store (" + first.reason + "); moved it to " + aside +
              " and started a fresh one");

    OpenResult fresh = try_open(path);
    if (fresh.outcome == Outcome::Ok) return std::move(fresh.store);
    return memory_fallback(path, fresh.reason, fresh.code, fresh.system_error);
}

}  // namespace qel
