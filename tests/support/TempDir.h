/*
 * Creates an empty folder when a TempDir is built and deletes it with its contents when the object
 * goes, so files must not be needed after that. The paths from file() go to write_bytes and
 * read_bytes, which work in binary mode and leave line ends alone.
 */
#pragma once
// A temporary folder per test and whole-file reads and writes inside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qel::test {

namespace fs = std::filesystem;

// A fresh directory per test, unique across processes (ctest runs tests in parallel).
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
        // Names of parameterised tests contain '/', which would otherwise split the folder name
        // into nested folders.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        // The counter separates several folders of one test: the first for Store.Loads in process
        // 812 is qel-Store_Loads-812-0.
        path_ = fs::temp_directory_path() /
                ("qel-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as an empty string, with no failure recorded.
inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qel::test
