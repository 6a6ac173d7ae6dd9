#pragma once
// References to game data named in scene files: sound clips, textures and templates.
#include <cstdint>
#include <string>

namespace qel {

// A data file by a small number, so the frame's drawing and sound and the
// backends' caches compare numbers, not paths; 0 is no file. One table
// serves the whole process rather than one runtime: a platform outlives the
// runtimes it serves and keys its loaded pictures and sounds by these ids,
// so an id names one path for as long as the process runs.
using FileId = std::uint32_t;
// The id of a path, the same for every call with it; 0 for an empty path.
FileId file_id(const std::string& path);
// The path of an id; empty for 0 or an id never given out.
std::string file_path(FileId id);

struct AudioClip {
    AudioClip() = default;
    AudioClip(std::string name, std::string path);
    std::string name;
    std::string path;  // resolved file under data/sounds
    FileId id = 0;     // of path, taken when the clip is made
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AudioClip& o) const { return id == o.id; }
};

struct TextureRef {
    TextureRef() = default;
    TextureRef(std::string name, std::string path);
    std::string name;
    std::string path;  // resolved file under data/textures (or a level folder)
    FileId id = 0;     // of path, taken when the reference is made
    explicit operator bool() const { return !path.empty(); }
};

class Template;

struct TemplateRef {
    std::string name;
    const Template* target = nullptr;
    explicit operator bool() const { return target != nullptr; }
};

}  // namespace qel
