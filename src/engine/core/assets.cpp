#include "engine/core/assets.h"

#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace qel {

namespace {
struct TextureIds {
    std::mutex lock;
    std::unordered_map<std::string, TextureId> by_path;
    std::deque<std::string> paths;  // id - 1 to path
};

TextureIds& texture_ids() {
    static TextureIds ids;
    return ids;
}
}  // namespace

TextureId texture_id(const std::string& path) {
    if (path.empty()) return 0;
    TextureIds& ids = texture_ids();
    std::lock_guard<std::mutex> hold(ids.lock);
    auto [it, fresh] = ids.by_path.try_emplace(path, 0);
    if (fresh) {
        ids.paths.push_back(path);
        it->second = static_cast<TextureId>(ids.paths.size());
    }
    return it->second;
}

std::string texture_path(TextureId id) {
    TextureIds& ids = texture_ids();
    std::lock_guard<std::mutex> hold(ids.lock);
    return id == 0 || id > ids.paths.size() ? std::string() : ids.paths[id - 1];
}

TextureRef::TextureRef(std::string name_in, std::string path_in)
    : name(std::move(name_in)), path(std::move(path_in)), id(texture_id(path)) {}

}  // namespace qel
