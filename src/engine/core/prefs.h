#pragma once
// The preference store: a persistent map from text keys to typed values
// (int, float, text). Every write is committed at once; writes that belong
// together go in one batch, which lands whole or not at all.
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace qel {

// Writes that reach the store in one commit: all of them or none.
class PrefBatch {
public:
    using Value = std::variant<int, float, std::string>;
    struct Write {
        std::string key;
        Value value;
    };

    PrefBatch& set_int(const std::string& key, int value);
    PrefBatch& set_float(const std::string& key, float value);
    PrefBatch& set_string(const std::string& key, const std::string& value);
    // Deletes every key, those this batch wrote so far included.
    PrefBatch& delete_all();

    bool clears_all() const { return clears_all_; }
    const std::vector<Write>& writes() const { return writes_; }

private:
    bool clears_all_ = false;
    std::vector<Write> writes_;
};

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual bool has_key(const std::string& key) const = 0;
    // Absent keys read as 0, 0.0 and empty text. A value stored as another
    // number type converts numerically; text reads as 0 from the number getters.
    virtual int get_int(const std::string& key) const = 0;
    virtual float get_float(const std::string& key) const = 0;
    virtual std::string get_string(const std::string& key) const = 0;
    // False when the batch did not land; the store is then as it was.
    virtual bool commit(const PrefBatch& batch) = 0;
    // Empty while values persist; else why they last only for this run.
    virtual std::string unsaved_reason() const { return {}; }

    bool set_int(const std::string& key, int value) { return commit(PrefBatch().set_int(key, value)); }
    bool set_float(const std::string& key, float value) { return commit(PrefBatch().set_float(key, value)); }
    bool set_string(const std::string& key, const std::string& value) {
        return commit(PrefBatch().set_string(key, value));
    }
    bool delete_all() { return commit(PrefBatch().delete_all()); }
};

// In memory only: tests and runs that must not touch the disk.
std::unique_ptr<PrefStore> make_memory_store();
// In memory because the real store could not be used; reason says why, in
// words for the player. It starts from saved, the values that could be read.
std::unique_ptr<PrefStore> make_unsaved_store(std::string reason, const PrefBatch& saved = {});
// The int read of a float value, shared by both stores: truncates toward zero
// like a C cast, but saturates at the int range and reads NaN as 0 (the bare
// cast is undefined there).
int float_value_as_int(double value);

}  // namespace qel
