#pragma once
// The assets and saves folders pointed elsewhere for one scope and put back after.
#include <string>

#include "engine/core/paths.h"

namespace qel::test {

class ScopedAssets {
public:
    explicit ScopedAssets(const std::string& assets) { paths::set_assets_dir(assets); }
    ScopedAssets(const ScopedAssets&) = delete;
    ScopedAssets& operator=(const ScopedAssets&) = delete;
    ~ScopedAssets() {
        paths::set_assets_dir(old_assets_);
        paths::set_data_dir(old_data_);
    }

private:
    const std::string old_assets_ = paths::assets_dir();
    const std::string old_data_ = paths::data_dir();
};

// The saves folder alone, for code that writes there.
class ScopedDataDir {
public:
    explicit ScopedDataDir(const std::string& data) { paths::set_data_dir(data); }
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;
    ~ScopedDataDir() { paths::set_data_dir(old_data_); }

private:
    const std::string old_data_ = paths::data_dir();
};

}  // namespace qel::test
