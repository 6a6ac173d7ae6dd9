#pragma once
// References to game data named in scene files: sound clips, textures and templates.
#include <string>

namespace qel {

struct AudioClip {
    std::string name;
    std::string path;  // resolved file under data/sounds
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AudioClip& o) const { return path == o.path; }
};

struct TextureRef {
    std::string name;
    std::string path;  // resolved file under data/textures (or a level folder)
    explicit operator bool() const { return !path.empty(); }
};

class Template;

struct TemplateRef {
    std::string name;
    const Template* target = nullptr;
    explicit operator bool() const { return target != nullptr; }
};

}  // namespace qel
