/*
 * Loads animation clips from JSON and plays one at a time on an entity. read_clips and read_bools
 * fill clips_ and flags_, which are tied together by the slot index that slot_of hands out. On
 * each tick runtime_tick asks choose for a clip, restarts the time when the choice changes,
 * advances it, gathers the events that were passed, poses the entity through apply_pose and calls
 * the events last. The pose code relies on keys sorted by time, which read_clips sees to at load.
 */
#include "engine/presentation/render/Animator.h"

#include <algorithm>

#include "engine/core/data_read.h"
#include "engine/core/entity.h"
#include "engine/core/json_node.h"
#include "engine/core/json_read.h"
#include "engine/core/load_context.h"
#include "engine/presentation/render/Sprite.h"

namespace qel {

void Animator::describe(Schema<Animator>& s) {
    s.field("speed", &Animator::speed)
        .field("default_clip", &Animator::default_clip_)
        .custom("clips", &Animator::read_clips)
        .custom("bools", &Animator::read_bools);
}

// A name that was never set reads as false and, unlike in slot_of, is not added.
bool Animator::get_bool(const std::string& name) const {
    auto it = std::find_if(flags_.begin(), flags_.end(), [&](const auto& f) { return f.first == name; });
    return it != flags_.end() && it->second;
}

// Hands out an index, not a pointer, because flags_ may move its entries as it grows. Entries are
// never removed or reordered, so a slot stored in a clip stays valid.
std::size_t Animator::slot_of(const std::string& name) {
    auto it = std::find_if(flags_.begin(), flags_.end(), [&](const auto& f) { return f.first == name; });
    if (it != flags_.end()) return static_cast<std::size_t>(it - flags_.begin());
    flags_.emplace_back(name, false);
    return flags_.size() - 1;
}

void Animator::set_default_clip(std::string name) {
    default_clip_ = std::move(name);
    // The cached index belongs to the old name, so choose must search again.
    default_resolved_ = false;
}

const std::string& Animator::current_clip() const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return current_ >= 0 ? clips_[static_cast<std::size_t>(current_)].name : none;
}

namespace {

float number_at(const nlohmann::json& row, std::size_t i, LoadContext& ctx) {
    float v = 0.0f;
    read_value(row[i], v, ctx);
    return v;
}

// Checks the exact width before the row is handed back, so callers can index its values directly.
const nlohmann::json& row_of(const nlohmann::json& rows, std::size_t i, std::size_t width, LoadContext& ctx) {
    const nlohmann::json& row = array_element(rows, i);
    if (!row.is_array() || row.size() != width)
        fail_load(ctx, "a keyframe row needs " + std::to_string(width) + " values");
    return row;
}

// Keys must be sorted by time. With keys at 0 and 2, t = 0.5 gives the first key and frac 0.25.
// Before the first key or from the last one on, frac stays 0, so that key's value holds. Where two
// later keys share a time, the second wins from that time on, which makes a jump. Null means the
// track has no keys.
template <class Key>
const Key* segment(const std::vector<Key>& keys, float t, float& frac) {
    // The key at or before t; frac is the way to the next key.
    frac = 0.0f;
    if (keys.empty()) return nullptr;
    if (t <= keys.front().time) return &keys.front();
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        if (t < keys[i + 1].time) {
            float span = keys[i + 1].time - keys[i].time;
            frac = span > 0.0f ? (t - keys[i].time) / span : 1.0f;
            return &keys[i];
        }
    }
    return &keys.back();
}

// k must point into keys. The last key is its own successor, so blending there gives its own value
// and never reads past the end.
template <class Key>
const Key* next_of(const std::vector<Key>& keys, const Key* k) {
    return k + 1 < keys.data() + keys.size() ? k + 1 : k;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void Animator::read_bools(const DataNode& node, LoadContext& ctx) {
    const nlohmann::json& j = json_of(node);
    if (!j.is_object()) fail_load(ctx, "expected an object of flag names to booleans");
    for (auto& [k, v] : j.items()) {
        bool b = false;
        read_value(v, b, ctx);
        // slot_of finds or adds the flag, so "bools" and "clips" may be read in either order and
        // still share one slot per name.
        flags_[slot_of(k)].second = b;
    }
}

void Animator::read_clips(const DataNode& node, LoadContext& ctx) {
    const nlohmann::json& j = json_of(node);
    std::size_t n = read_array_size(j, ctx);
    clips_.clear();
    // The default clip is remembered by index, which means nothing once the list is rebuilt.
    default_resolved_ = false;
    // ctx.key is extended while reading, for example to "clips[1].tracks.position", so that a
    // failure points at the exact place. The plain key is put back at the end.
    const std::string base_key = ctx.key;
    for (std::size_t i = 0; i < n; ++i) {
        const nlohmann::json& c = array_element(j, i);
        ctx.key = base_key + "[" + std::to_string(i) + "]";
        if (!c.is_object()) fail_load(ctx, "a clip is an object");
        AnimationClip clip;
        for (auto& [k, v] : c.items()) {
            ctx.key = base_key + "[" + std::to_string(i) + "]." + k;
            if (k == "name") {
                read_value(v, clip.name, ctx);
            } else if (k == "flag") {
                read_value(v, clip.flag, ctx);
            } else if (k == "loop") {
                read_value(v, clip.loop, ctx);
            } else if (k == "length") {
                read_value(v, clip.length, ctx);
            } else if (k == "events") {
                std::size_t m = read_array_size(v, ctx);
                for (std::size_t e = 0; e < m; ++e) {
                    const nlohmann::json& ev = array_element(v, e);
                    if (!ev.is_object() || !ev.contains("time")) fail_load(ctx, "an event needs a time");
                    // An event row holds both its time and its call. The time is taken out of a
                    // copy, so the binding reader gets only the rest.
                    nlohmann::json binding = ev;
                    binding.erase("time");
                    AnimationClip::Event out{0.0f, {}};
                    read_value(ev["time"], out.time, ctx);
                    // Animation events always call on the animator's own entity for ".", also in a template.
                    out.binding = read_op_binding(data_node(binding), ctx, &entity());
                    clip.events.push_back(std::move(out));
                }
            } else if (k == "tracks") {
                if (!v.is_object()) fail_load(ctx, "tracks is an object of keyframe lists");
                for (auto& [track, rows] : v.items()) {
                    ctx.key = base_key + "[" + std::to_string(i) + "].tracks." + track;
                    std::size_t m = read_array_size(rows, ctx);
                    for (std::size_t r = 0; r < m; ++r) {
                        if (track == "position") {
                            const auto& row = row_of(rows, r, 3, ctx);
                            clip.position.push_back({number_at(row, 0, ctx), {number_at(row, 1, ctx), number_at(row, 2, ctx)}});
                        } else if (track == "rotation") {
                            const auto& row = row_of(rows, r, 2, ctx);
                            clip.rotation.push_back({number_at(row, 0, ctx), number_at(row, 1, ctx)});
                        } else if (track == "colour") {
                            const auto& row = row_of(rows, r, 5, ctx);
                            clip.colour.push_back({number_at(row, 0, ctx),
                                                   {number_at(row, 1, ctx), number_at(row, 2, ctx),
                                                    number_at(row, 3, ctx), number_at(row, 4, ctx)}});
                        } else if (track == "active") {
                            const auto& row = row_of(rows, r, 3, ctx);
                            AnimationClip::ActiveKey key{number_at(row, 0, ctx), {}, {}, false};
                            read_value(row[1], key.path, ctx);
                            read_value(row[2], key.value, ctx);
                            // The path is looked up from the animator's entity once, at load, so
                            // the child must already exist then. Playing uses only the stored
                            // reference.
                            Entity* target = entity().find_child(key.path);
                            if (!target) fail_load(ctx, "no child at '" + key.path + "'");
                            key.target = Ref<Entity>(target);
                            clip.active.push_back(std::move(key));
                        } else {
                            fail_load(ctx, "unknown track (position, rotation, active, colour)");
                        }
                    }
                }
            } else if (k != "_comment") {
                fail_load(ctx, "unknown key of a clip");
            }
        }
        // The checks below concern the whole clip, so the key goes back from the last member read
        // to the clip itself.
        ctx.key = base_key + "[" + std::to_string(i) + "]";
        if (clip.name.empty()) fail_load(ctx, "a clip needs a name");
        if (clip.length < 0.0f) fail_load(ctx, "a clip length cannot be negative");
        // segment and apply_pose need keys in time order, while the data may list them in any
        // order. The sort is stable so that keys with equal times keep their listed order, and the
        // later listed one wins.
        auto by_time = [](const auto& a, const auto& b) { return a.time < b.time; };
        std::stable_sort(clip.position.begin(), clip.position.end(), by_time);
        std::stable_sort(clip.rotation.begin(), clip.rotation.end(), by_time);
        std::stable_sort(clip.colour.begin(), clip.colour.end(), by_time);
        std::stable_sort(clip.active.begin(), clip.active.end(), by_time);
        if (!clip.flag.empty()) clip.flag_slot = static_cast<int>(slot_of(clip.flag));
        clips_.push_back(std::move(clip));
    }
    ctx.key = base_key;
}

// List order is priority: with two flags true, the clip listed first plays. Clips without a flag
// keep slot -1 and can only be picked as the default. The result is -1 when nothing fits.
int Animator::choose() {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].flag_slot >= 0 && flags_[static_cast<std::size_t>(clips_[i].flag_slot)].second)
            return static_cast<int>(i);
    if (!default_resolved_) {
        // The data sets the default clip's name after or before the clips, so it is found at the first tick.
        default_index_ = -1;
        for (std::size_t i = 0; i < clips_.size() && default_index_ < 0; ++i)
            if (default_clip_.empty() ? clips_[i].flag.empty() : clips_[i].name == default_clip_)
                default_index_ = static_cast<int>(i);
        default_resolved_ = true;
    }
    return default_index_;
}

// Poses the entity for time_. A track without keys leaves its property as it is, so a value set by
// an earlier clip stays.
void Animator::apply_pose(const AnimationClip& clip) const {
    Entity& e = entity();
    float frac = 0.0f;
    if (const auto* k = segment(clip.position, time_, frac)) {
        Vec2 a = k->value;
        Vec2 b = next_of(clip.position, k)->value;
        // Position keys carry only x and y; the entity keeps its own z.
        Vec3 p = e.local_position();
        e.set_local_position({lerp(a.x, b.x, frac), lerp(a.y, b.y, frac), p.z});
    }
    if (const auto* k = segment(clip.rotation, time_, frac))
        e.set_local_rotation(lerp(k->degrees, next_of(clip.rotation, k)->degrees, frac));
    if (const auto* k = segment(clip.colour, time_, frac)) {
        if (Sprite* s = e.get_component<Sprite>()) {
            Colour a = k->value;
            Colour b = next_of(clip.colour, k)->value;
            s->colour = {lerp(a.r, b.r, frac), lerp(a.g, b.g, frac), lerp(a.b, b.b, frac), lerp(a.a, b.a, frac)};
        }
    }
    // Step keys: the last key at or before the clip time, per child.
    // Children switch in the order the clip first names them.
    std::vector<std::pair<Entity*, bool>> wanted;
    // Collecting first means that a child switches at most once per call, straight to its final
    // state. With keys A on at 0, B on at 0 and A off at 1, time 1 gives A off, then B on. A child
    // whose first key is still ahead is not touched, and a target that is gone is skipped.
    for (const auto& k : clip.active)
        if (k.time <= time_)
            if (Entity* t = k.target.get()) {
                auto it = std::find_if(wanted.begin(), wanted.end(), [t](const auto& w) { return w.first == t; });
                if (it == wanted.end())
                    wanted.emplace_back(t, k.value);
                else
                    it->second = k.value;
            }
    for (auto& [t, v] : wanted)
        if (t->active_self() != v) t->set_active(v);
}

void Animator::on_active_changed(bool active) {
    // With no current clip, the next tick sees whatever choose returns as a new choice and starts
    // it from time 0.
    if (active) current_ = -1;
}

void Animator::runtime_tick(float dt, float) {
    int chosen = choose();
    if (chosen != current_) {
        current_ = chosen;
        time_ = 0.0f;
        // One mark per event of the new clip. The loops below index fired_ by event, so both must
        // have the same size.
        fired_.assign(chosen >= 0 ? clips_[static_cast<std::size_t>(chosen)].events.size() : 0, false);
        if (chosen >= 0) {
            // The first pose shows at once, and events at time 0 fire now.
            dt = 0.0f;
        }
    }
    if (current_ < 0) return;
    const AnimationClip& clip = clips_[static_cast<std::size_t>(current_)];
    std::vector<OpBinding> due;
    float t = time_ + dt * speed;
    if (clip.loop && clip.length > 0.0f) {
        // A long step may cover several passes, and each one delivers its remaining events. With
        // length 1, time 0.9 and a step of 0.3, the events up to 1 that have not fired become due,
        // the marks are cleared and the time becomes 0.2. An event timed after the length never
        // fires.
        while (t >= clip.length) {
            // Finish this pass, then start the next one.
            for (std::size_t i = 0; i < clip.events.size(); ++i)
                if (!fired_[i] && clip.events[i].time <= clip.length) due.push_back(clip.events[i].binding);
            fired_.assign(clip.events.size(), false);
            t -= clip.length;
        }
    } else {
        // A clip that does not loop stays on its end pose. A looping clip of length 0 also comes
        // here, as the loop above could not finish with it.
        t = std::min(t, clip.length);
    }
    time_ = t;
    // Events are not sorted, so those falling due in this loop are called in listed order, not by
    // time.
    for (std::size_t i = 0; i < clip.events.size(); ++i)
        if (!fired_[i] && clip.events[i].time <= time_) {
            fired_[i] = true;
            due.push_back(clip.events[i].binding);
        }
    apply_pose(clip);
    // The calls come last and use copied bindings, so nothing here reads the clip or the marks
    // after an operation has run.
    invoke_all(due);
}

QEL_REGISTER_TYPE(Animator);

}  // namespace qel
