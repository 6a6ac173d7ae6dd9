#pragma once
// References to game data named in scene files: sound clips, textures and templates.
#include <cstdint>
#include <string>

namespace qel {

struct AudioClip {
    std::string name;
    std::string path;  // resolved file under data/sounds
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AudioClip& o) const { return path == o.path; }
};

// A picture file by a small number, so drawing and the renderer's caches
// compare numbers, not paths; 0 is no file. One table serves the whole
// process rather than one runtime: a platform outlives the runtimes it draws
// for and keys its loaded textures by these ids, so an id names one path for
// as long as the process runs.
using TextureId = std::uint32_t;
// The id of a path, the same for every call with it; 0 for an empty path.
TextureId texture_id(const std::string& path);
// The path of an id; empty for 0 or an id never given out.
std::string texture_path(TextureId id);

struct TextureRef {
    TextureRef() = default;
    TextureRef(std::string name, std::string path);
    std::string name;
    std::string path;  // resolved file under data/textures (or a level folder)
    TextureId id = 0;  // of path, taken when the reference is made
    explicit operator bool() const { return !path.empty(); }
};

class Template;

struct TemplateRef {
    std::string name;
    const Template* target = nullptr;
    explicit operator bool() const { return target != nullptr; }
};

}  // namespace qel
