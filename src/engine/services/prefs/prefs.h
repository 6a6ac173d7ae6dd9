#pragma once
// The preference store: a persistent map from text keys to typed values
// (int, float, text). Every write is committed at once.
#include <memory>
#include <string>

namespace qel {

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual bool has_key(const std::string& key) const = 0;
    // Absent keys read as 0, 0.0 and empty text. A value stored as another
    // number type converts numerically; text reads as 0 from the number getters.
    virtual int get_int(const std::string& key) const = 0;
    virtual float get_float(const std::string& key) const = 0;
    virtual std::string get_string(const std::string& key) const = 0;
    virtual void set_int(const std::string& key, int value) = 0;
    virtual void set_float(const std::string& key, float value) = 0;
    virtual void set_string(const std::string& key, const std::string& value) = 0;
    virtual void delete_all() = 0;
};

// In memory only: tests and runs that must not touch the disk.
std::unique_ptr<PrefStore> make_memory_store();
// SQLite file at path (created if missing). A file that is not a valid store is
// moved aside with a warning and a fresh store is started in its place.
std::unique_ptr<PrefStore> open_sqlite_store(const std::string& path);

// The int read of a float value, shared by both stores: truncates toward zero
// like a C cast, but saturates at the int range and reads NaN as 0 (the bare
// cast is undefined there).
int float_value_as_int(double value);

}  // namespace qel
