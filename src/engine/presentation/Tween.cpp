/*
 * Runs position tweens from one system that the Runtime holds as a service, created by the first
 * move. add() takes axes away from older tweens of the same entity, then stores the new one or
 * finishes it at once. advance() moves the stored tweens through ease() and apply(), and runs the
 * completion callbacks last. An axis thus belongs to at most one stored tween, which is why the
 * order of tweens in the list does not matter to the result.
 */
#include "engine/presentation/Tween.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace qel::tween {

float ease(Ease e, float t) {
    t = clamp01(t);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Both halves meet at t = 0.5, where each gives 0.5.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    // Reached only by a value outside the named enumerators, which then acts as linear.
    return t;
}

namespace {

enum Axis { kX = 1, kY = 2 };

struct Tween {
    Ref<Entity> entity;
    EntityHandle handle;
    int axes = 0;  // bits of Axis still owned by this tween
    Vec2 from;
    Vec2 to;
    float duration = 0.0f;
    float elapsed = 0.0f;
    Ease ease = Ease::OutQuad;
    std::function<void()> on_complete;
};

class TweenSystem : public FrameSystem {
public:
    static TweenSystem& get() {
        Runtime& rt = Runtime::get();
        if (TweenSystem* s = rt.service<TweenSystem>()) return *s;
        TweenSystem& s = rt.set_service(std::make_shared<TweenSystem>());
        rt.add_system(&s);
        return s;
    }

    void add(Entity& e, int axes, Vec2 target, float duration, std::function<void()> cb, Ease ease) {
        EntityHandle h = e.handle();
        // The newer tween takes over the axes it moves.
        for (auto& t : tweens_)
            if (t->handle == h) t->axes &= ~axes;
        // A tween goes, with its callback, only once it has lost both axes. After move_local()
        // then move_x() on one entity, the older tween still moves y and calls back when y
        // arrives.
        std::erase_if(tweens_, [](const auto& t) { return t->axes == 0; });
        auto t = std::make_unique<Tween>();
        t->entity = Ref<Entity>(&e);
        t->handle = h;
        t->axes = axes;
        // The start is wherever the entity stands now, so a tween that replaces a running one
        // continues from there without a jump.
        t->from = e.local_position().xy();
        t->to = target;
        t->duration = duration;
        t->ease = ease;
        t->on_complete = std::move(cb);
        // Returning here keeps zero durations out of the list, so advance() can divide by the
        // duration.
        if (duration <= 0.0f) {
            apply(*t, 1.0f);
            if (t->on_complete) t->on_complete();
            return;
        }
        tweens_.push_back(std::move(t));
    }

    void advance(float dt, float) override {
        // Callbacks may start new tweens; work on the tweens present now.
        std::vector<std::unique_ptr<Tween>> current;
        // From here tweens_ is empty and is refilled with the tweens that are still running;
        // finished ones and those whose entity is gone are destroyed with current.
        current.swap(tweens_);
        std::vector<std::function<void()>> done;
        for (auto& t : current) {
            if (t->axes == 0 || !t->entity.get()) continue;
            t->elapsed += dt;
            if (t->elapsed >= t->duration) {
                apply(*t, 1.0f);
                // The callback is moved out because its tween is about to be dropped. Once it is
                // in done it will run, even if an earlier callback cancels the entity's tweens.
                if (t->on_complete) done.push_back(std::move(t->on_complete));
                continue;
            }
            apply(*t, ease(t->ease, t->elapsed / t->duration));
            tweens_.push_back(std::move(t));
        }
        // Runs after tweens_ is complete again, so callbacks can add, cancel or query. A tween
        // started here first moves on the next advance().
        for (auto& cb : done) cb();
    }

    void on_scene_unloaded() override { tweens_.clear(); }

    void cancel(const Entity& e) {
        EntityHandle h = e.handle();
        std::erase_if(tweens_, [&](const auto& t) { return t->handle == h; });
    }
    bool has(const Entity& e) const {
        EntityHandle h = e.handle();
        return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) { return t->handle == h && t->axes; });
    }
    int count() const {
        int n = 0;
        for (auto& t : tweens_) n += ((t->axes & kX) ? 1 : 0) + ((t->axes & kY) ? 1 : 0);
        return n;
    }

private:
    // Reads the position afresh and writes only the owned axes, so z and an axis moved by
    // something else keep their values. From 2 to 10 at k = 0.25 gives 4.
    static void apply(Tween& t, float k) {
        Entity* e = t.entity.get();
        if (!e) return;
        Vec3 p = e->local_position();
        // At the end the target is set exactly, not reached by arithmetic.
        if (t.axes & kX) p.x = k >= 1.0f ? t.to.x : t.from.x + (t.to.x - t.from.x) * k;
        if (t.axes & kY) p.y = k >= 1.0f ? t.to.y : t.from.y + (t.to.y - t.from.y) * k;
        e->set_local_position(p);
    }

    std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace

void move_x(Entity& entity, float target, float duration, std::function<void()> on_complete, Ease e) {
    // The 0 for the other axis is only a filler: without its bit in axes, apply() does not use it.
    TweenSystem::get().add(entity, kX, {target, 0.0f}, duration, std::move(on_complete), e);
}

void move_y(Entity& entity, float target, float duration, std::function<void()> on_complete, Ease e) {
    TweenSystem::get().add(entity, kY, {0.0f, target}, duration, std::move(on_complete), e);
}

void move_local(Entity& entity, Vec2 target, float duration, std::function<void()> on_complete, Ease e) {
    TweenSystem::get().add(entity, kX | kY, target, duration, std::move(on_complete), e);
}

void cancel(Entity& entity) {
    // Looks the service up without creating it, since with no system there is nothing to cancel.
    if (auto* s = Runtime::get().service<TweenSystem>()) s->cancel(entity);
}

bool is_tweening(const Entity& entity) {
    auto* s = Runtime::get().service<TweenSystem>();
    return s && s->has(entity);
}

int active_count() {
    auto* s = Runtime::get().service<TweenSystem>();
    return s ? s->count() : 0;
}

}  // namespace qel::tween
