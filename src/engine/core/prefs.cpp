/*
 * Holds the batch that records preference writes and an in-memory store that applies it. Recording
 * changes no store; values land only when commit replays the batch's list in order. Both factories
 * build the same kind of store, differing in the reason it reports and the values it starts with.
 */
#include "engine/core/prefs.h"

#include <climits>
#include <cmath>
#include <map>

namespace qel {

int float_value_as_int(double value) {
    if (std::isnan(value)) return 0;
    // A double holds both int limits exactly, so whatever passes these two tests lies between them
    // and the cast is defined: 3e9 gives INT_MAX, -2.9 gives -2.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

namespace {

class MemoryStore final : public PrefStore {
public:
    explicit MemoryStore(std::string unsaved_reason = {}) : unsaved_reason_(std::move(unsaved_reason)) {}

    bool has_key(const std::string& key) const override { return values_.count(key) != 0; }

    int get_int(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return 0;
        if (const int* i = std::get_if<int>(&it->second)) return *i;
        if (const float* f = std::get_if<float>(&it->second)) return float_value_as_int(*f);
        return 0;
    }

    float get_float(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return 0.0f;
        if (const float* f = std::get_if<float>(&it->second)) return *f;
        if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
        return 0.0f;
    }

    std::string get_string(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return {};
        if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
        return {};
    }

    bool commit(const PrefBatch& batch) override {
        // Clearing has to come before the writes, or it would wipe what the same batch set after
        // its delete_all. When a key was written twice, the later write wins.
        if (batch.clears_all()) values_.clear();
        for (const PrefBatch::Write& w : batch.writes()) values_[w.key] = w.value;
        return true;
    }

    std::string unsaved_reason() const override { return unsaved_reason_; }

private:
    std::map<std::string, PrefBatch::Value> values_;
    std::string unsaved_reason_;
};

}  // namespace

PrefBatch& PrefBatch::set_int(const std::string& key, int value) {
    writes_.push_back({key, value});
    return *this;
}

PrefBatch& PrefBatch::set_float(const std::string& key, float value) {
    writes_.push_back({key, value});
    return *this;
}

PrefBatch& PrefBatch::set_string(const std::string& key, const std::string& value) {
    writes_.push_back({key, value});
    return *this;
}

PrefBatch& PrefBatch::delete_all() {
    clears_all_ = true;
    // Commit clears first and then replays the list, so earlier writes left here would come back
    // after the delete.
    writes_.clear();
    return *this;
}

std::unique_ptr<PrefStore> make_memory_store() { return std::make_unique<MemoryStore>(); }

std::unique_ptr<PrefStore> make_unsaved_store(std::string reason, const PrefBatch& saved) {
    auto store = std::make_unique<MemoryStore>(std::move(reason));
    store->commit(saved);
    return store;
}

}  // namespace qel
