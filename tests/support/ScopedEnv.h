#pragma once
// Environment variables set or unset for one scope and put back after.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace qel::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const char* name, const char* value) { set(name, value); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // A null value unsets the variable.
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        put(name, value);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) put(name.c_str(), value ? value->c_str() : nullptr);
    }

private:
    static void put(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace qel::test
