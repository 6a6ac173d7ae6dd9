// One run at a time owns the saves. Every write stores a whole balance, so two
// runs writing the same file would each undo the other's purchases.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/services/prefs/SqlitePrefs.h"

namespace qel {
namespace {

// The store with the lock that makes it this run's; the lock goes with it.
class LockedStore final : public PrefStore {
public:
    LockedStore(int lock_fd, std::unique_ptr<PrefStore> store) : lock_fd_(lock_fd), store_(std::move(store)) {}
    ~LockedStore() override {
        store_.reset();  // the file is closed before the next run may take it
        ::close(lock_fd_);
    }
    LockedStore(const LockedStore&) = delete;
    LockedStore& operator=(const LockedStore&) = delete;

    bool has_key(const std::string& key) const override { return store_->has_key(key); }
    int get_int(const std::string& key) const override { return store_->get_int(key); }
    float get_float(const std::string& key) const override { return store_->get_float(key); }
    std::string get_string(const std::string& key) const override { return store_->get_string(key); }
    bool commit(const PrefBatch& batch) override { return store_->commit(batch); }
    std::string unsaved_reason() const override { return store_->unsaved_reason(); }

private:
    int lock_fd_;
    std::unique_ptr<PrefStore> store_;
};

}  // namespace

std::unique_ptr<PrefStore> open_run_store(const std::string& path) {
    if (path.empty()) return open_sqlite_store(path);
    const std::string lock_path = path + ".lock";
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int create_error = errno;
    if (fd < 0) fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder may still hold one
    if (fd < 0) {
        log::warn("cannot make the lock file " + lock_path + ": " + std::strerror(create_error));
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        fd = -1;
        if (error == EWOULDBLOCK) {
            const PrefBatch saved = read_sqlite_values(path);
            log::warn("preference store " + path + " belongs to another running copy of the game; playing on its " +
                      std::to_string(saved.writes().size()) +
                      " saved values, keeping changes in memory for this run");
            return make_unsaved_store("the game is already open", saved);
        }
        log::warn("cannot lock " + lock_path + " (" + std::strerror(error) +
                  "); another copy of the game started now could undo this run's saves");
    }
    std::unique_ptr<PrefStore> store = open_sqlite_store(path);
    if (fd < 0) return store;
    if (!store->unsaved_reason().empty()) {
        ::close(fd);
        return store;
    }
    return std::make_unique<LockedStore>(fd, std::move(store));
}

}  // namespace qel
