#pragma once
// Data-described animation: bool flags choose a clip (the first listed clip
// whose flag is true, else the default clip); a clip keys the entity's local
// position and rotation, the active flag of children, the colour of the
// entity's Sprite, and events that call a bound operation when clip time
// passes them. Runs on game time. An event's target "." is the animator's
// own entity, also inside a template (other paths follow the loader).
// Data: "clips": [{"name", "flag", "loop", "length", "tracks": {"position":
// [[t,x,y]...], "rotation": [[t,deg]...], "active": [[t,"child path",bool]...],
// "colour": [[t,r,g,b,a]...]}, "events": [{"time", "target", "component",
// "op", "int"|"text"}]}], "default_clip": name, "bools": {"Fire": false}.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/op_binding.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {

struct AnimationClip {
    struct PositionKey { float time; Vec2 value; };
    struct RotationKey { float time; float degrees; };
    struct ActiveKey { float time; std::string path; Ref<Entity> target; bool value; };
    struct ColourKey { float time; Colour value; };
    struct Event { float time; OpBinding binding; };

    std::string name;
    std::string flag;  // empty: chosen only as the default clip
    int flag_slot = -1;  // of `flag` among the animator's flags, taken at load
    bool loop = false;
    float length = 1.0f;  // seconds
    std::vector<PositionKey> position;
    std::vector<RotationKey> rotation;
    std::vector<ActiveKey> active;
    std::vector<ColourKey> colour;
    std::vector<Event> events;
};

class Animator : public Component {
public:
    float speed = 1.0f;

    void set_bool(const std::string& name, bool value) { flags_[slot_of(name)].second = value; }
    bool get_bool(const std::string& name) const;
    // A clip's name; empty: the first clip without a flag.
    void set_default_clip(std::string name);

    const std::vector<AnimationClip>& clips() const { return clips_; }
    // The playing clip's name (empty when none) and its time in seconds.
    const std::string& current_clip() const;
    float clip_time() const { return time_; }

    // Reactivated, it starts its clip over (flags are kept).
    void on_active_changed(bool active) override;
    bool wants_runtime_tick() const override { return true; }
    void runtime_tick(float dt, float unscaled_dt) override;

    void read_clips(const DataNode& j, LoadContext& ctx);
    void read_bools(const DataNode& j, LoadContext& ctx);
    static void describe(Schema<Animator>& s);

private:
    // The flag's place in flags_, added unset when new.
    std::size_t slot_of(const std::string& name);
    int choose();
    void apply_pose(const AnimationClip& clip) const;

    std::vector<AnimationClip> clips_;
    // Clips find their flag by its place, so choosing a clip each tick compares no names.
    std::vector<std::pair<std::string, bool>> flags_;
    std::string default_clip_;
    int default_index_ = -1;  // of default_clip_ in clips_, -1: none
    bool default_resolved_ = false;
    int current_ = -1;
    float time_ = 0.0f;
    std::vector<bool> fired_;  // per event of the current clip, this pass
};

}  // namespace qel
