/*
 * Keeps preferences in a map for as long as the store object lives, and supplies the float-to-int
 * conversion its integer getter uses. Setters replace a key's entry; getters look it up and
 * convert between number types, giving zero or empty text when nothing fits.
 */
#include "engine/services/prefs/prefs.h"

#include <climits>
#include <cmath>
#include <map>
#include <variant>

namespace qel {

int float_value_as_int(double value) {
    // NaN fails both range comparisons below, so without this test it would reach the cast.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    // Only values strictly inside the int range get here, and the cast drops the fraction: -2.7
    // gives -2.
    return static_cast<int>(value);
}

namespace {

class MemoryStore final : public PrefStore {
public:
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

    // Assignment replaces the stored type along with the value: a key set to 5 and then to text
    // reads as 0 from get_int.
    void set_int(const std::string& key, int value) override { values_[key] = value; }
    void set_float(const std::string& key, float value) override { values_[key] = value; }
    void set_string(const std::string& key, const std::string& value) override { values_[key] = value; }
    void delete_all() override { values_.clear(); }

private:
    std::map<std::string, std::variant<int, float, std::string>> values_;
};

}  // namespace

std::unique_ptr<PrefStore> make_memory_store() { return std::make_unique<MemoryStore>(); }

}  // namespace qel
