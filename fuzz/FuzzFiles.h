#pragma once
// For readers that take a file: a folder of this fuzz process where each
// input is written before it is read. libFuzzer ends a run without the exit
// handlers, so each process clears the folders of those that have gone.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qel::fuzz {

inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        // In memory where there is such a folder: the store syncs every commit to disk.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const std::string prefix = "qel-fuzz-";
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(base, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        const fs::path d = base / (prefix + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The input as a file of the scratch folder; returns its path.
inline std::string write_input(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path p = scratch() / name;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p.string();
}

// Files a harness's inputs refer to (tilesets, pictures), copied once beside them.
inline void copy_beside(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) fs::copy_file(e.path(), scratch() / e.path().filename(), fs::copy_options::overwrite_existing);
}

// Whether the first byte that is not white space opens an XML element.
inline bool looks_like_xml(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c == '<';
    }
    return false;
}

}  // namespace qel::fuzz
