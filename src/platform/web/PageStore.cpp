/*
 * Chooses the preference store once, at opening. If the page keeps saves, the SQLite store is
 * wrapped so that each successful commit also starts the page's write-back; otherwise an unsaved
 * store carries the reason.
 */
#include "platform/web/PageStore.h"

#include <emscripten/emscripten.h>

#include "engine/core/log.h"
#include "engine/services/prefs/SqlitePrefs.h"

namespace qel::platform {
namespace {

EM_JS(int, qel_saves_kept, (), { return Module.qelSaves && Module.qelSaves.kept ? 1 : 0; });
// Uses qelSaves without a test: only WrittenBackStore calls this, and it is made only after
// qel_saves_kept() said yes.
EM_JS(void, qel_write_back_saves, (), { Module.qelSaves.writeBack(); });

// Reads go straight to the store; a landed commit is followed by a write-back.
class WrittenBackStore : public PrefStore {
public:
    explicit WrittenBackStore(std::unique_ptr<PrefStore> store) : store_(std::move(store)) {}

    bool has_key(const std::string& key) const override { return store_->has_key(key); }
    int get_int(const std::string& key) const override { return store_->get_int(key); }
    float get_float(const std::string& key) const override { return store_->get_float(key); }
    std::string get_string(const std::string& key) const override { return store_->get_string(key); }
    std::string unsaved_reason() const override { return store_->unsaved_reason(); }

    bool commit(const PrefBatch& batch) override {
        // A failed commit left nothing new to copy, so the write-back is skipped.
        if (!store_->commit(batch)) return false;
        qel_write_back_saves();
        // True speaks for the wrapped store's commit alone, as the write-back returns no result.
        return true;
    }

private:
    std::unique_ptr<PrefStore> store_;
};

}  // namespace

std::unique_ptr<PrefStore> open_page_store(const std::string& saves_folder) {
    if (!qel_saves_kept()) {
        log::warn("the browser keeps no saves for this page; progress lasts for this visit only");
        return make_unsaved_store("this browser keeps no saves for this page");
    }
    std::unique_ptr<PrefStore> store = open_sqlite_store(saves_folder + "/prefs.sqlite");
    // A store that already says it cannot save goes back unwrapped, its reason intact, since a
    // write-back would have nothing to keep.
    if (!store->unsaved_reason().empty()) return store;
    return std::make_unique<WrittenBackStore>(std::move(store));
}

}  // namespace qel::platform
