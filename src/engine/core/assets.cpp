/*
 * Numbers file paths through one process-wide table behind a mutex; clips and textures take their
 * id from it as they are built.
 */
#include "engine/core/assets.h"

#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace qel {

namespace {
struct FileIds {
    std::mutex lock;
    std::unordered_map<std::string, FileId> by_path;
    std::deque<std::string> paths;  // id - 1 to path
};

FileIds& file_ids() {
    static FileIds ids;
    return ids;
}
}  // namespace

FileId file_id(const std::string& path) {
    if (path.empty()) return 0;
    FileIds& ids = file_ids();
    std::lock_guard<std::mutex> hold(ids.lock);
    // A new path is entered as 0, then gets the list's new length: the first becomes 1, and
    // paths[id - 1] finds it again.
    auto [it, fresh] = ids.by_path.try_emplace(path, 0);
    if (fresh) {
        ids.paths.push_back(path);
        it->second = static_cast<FileId>(ids.paths.size());
    }
    return it->second;
}

std::string file_path(FileId id) {
    FileIds& ids = file_ids();
    std::lock_guard<std::mutex> hold(ids.lock);
    return id == 0 || id > ids.paths.size() ? std::string() : ids.paths[id - 1];
}

// Here path is the member, filled before id; path_in is already moved from.
AudioClip::AudioClip(std::string name_in, std::string path_in)
    : name(std::move(name_in)), path(std::move(path_in)), id(file_id(path)) {}

TextureRef::TextureRef(std::string name_in, std::string path_in)
    : name(std::move(name_in)), path(std::move(path_in)), id(file_id(path)) {}

}  // namespace qel
