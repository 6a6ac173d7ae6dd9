/*
 * Keeps the camera fitted to the screen and slides it in and out of play. The frame tick compares
 * the screen with the last size seen and, on a change, runs the shared onScreenResize list, in
 * which each camera has its own entry from creation to destruction. That entry leads to
 * OnScreenResize, which moves the camera only while playing is set. ShowField and HideField flip
 * this flag and run the eased moves as coroutines.
 */
#include "fx/GameCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/presentation/render/Camera.h"

namespace {

// The camera's entry in the shared list. It holds a weak reference so that a
// camera removed with its scene is never called through a dangling pointer.
struct ResizeHook {
    // Only compared as an address, so that the destructor can find its own entry; calls go through
    // the weak reference.
    const GameCamera* owner;
    qel::Ref<GameCamera> camera;
    void operator()() const {
        if (GameCamera* c = camera.get()) c->OnScreenResize();
    }
};

qel::Vec2 current_screen() {
    const qel::Input& in = qel::input();
    return {static_cast<float>(in.screen_width()), static_cast<float>(in.screen_height())};
}

bool is_landscape(qel::Vec2 screen) { return screen.x > screen.y; }

qel::Vec3 lerp(qel::Vec3 a, qel::Vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

GameCamera::~GameCamera() {
    // Entries that hold some other kind of callable give a null target and stay in the list.
    std::erase_if(onScreenResize, [this](const std::function<void()>& f) {
        const ResizeHook* hook = f.target<ResizeHook>();
        return hook && hook->owner == this;
    });
}

void GameCamera::describe(qel::Schema<GameCamera>& s) {
    s.field("playing", &GameCamera::playing)
        .op("ShowField", &GameCamera::ShowField)
        .op("HideField", &GameCamera::HideField);
}

float GameCamera::GetTargetSize(float width, float height) {
    const bool landscape = width > height;
    const float W = landscape ? kLandscapeMinHalfWidth : kPortraitMinHalfWidth;
    const float H = landscape ? kLandscapeMinHalfHeight : kPortraitMinHalfHeight;
    // Size is half the visible height, so the half-width needed is turned into a height by the
    // screen's shape. At 1080 by 1920 this gives 3.33 * 1920 / 1080 = 5.92, which beats 4.32; at
    // 1920 by 1080 it gives 3.04, so the minimum of 3.33 wins.
    const float s = W * height / width;
    return s > H ? s : H;
}

float GameCamera::GetTargetSize() const {
    const qel::Vec2 screen = current_screen();
    return GetTargetSize(screen.x, screen.y);
}

void GameCamera::on_create() {
    main = qel::Ref<GameCamera>(this);
    cam = qel::Ref<qel::Camera>(entity().get_component<qel::Camera>());
    if (!cam) qel::log::warn("GameCamera on '" + entity().path() + "' has no camera on its entity");
    onScreenResize.push_back(ResizeHook{this, qel::Ref<GameCamera>(this)});
    // Needs cam to be set already. screenSize is still zero here, so the first tick with a real
    // screen size announces it again.
    OnScreenResize();
}

void GameCamera::OnScreenResize() {
    const qel::Vec2 screen = current_screen();
    playingPosition = is_landscape(screen) ? kLandscapePlayingPosition : kPortraitPlayingPosition;
    if (!playing) return;
    const float size = GetTargetSize();
    if (qel::Camera* c = cam.get()) c->size = size;
    // The playing position is a share of the half-width and half-height: at 1920 by 1080, x is
    // -0.375 * 3.33 * 16 / 9 = -2.22.
    entity().set_position({playingPosition.x * size * screen.x / screen.y, size * playingPosition.y, playingPosition.z});
}

void GameCamera::frame_tick() {
    const qel::Vec2 current = current_screen();
    if (current == screenSize) return;
    screenSize = current;
    // A callback may join the list while it runs; call the entries present now.
    const std::vector<std::function<void()>> callbacks = onScreenResize;
    for (const auto& callback : callbacks)
        if (callback) callback();
}

void GameCamera::ShowField() { start_routine(ShowRoutine()); }
void GameCamera::HideField() { start_routine(HideRoutine()); }

float GameCamera::advance(float t) {
    // Speed rises from 0.3 per second at either end to 3.3 at the midpoint. Without the 0.05, t
    // would stay at 0 and the loops would never end. Unscaled time keeps the move going while the
    // game is paused.
    return t + (0.5f - std::fabs(0.5f - t) + 0.05f) * qel::time::unscaled_delta() * 6.0f;
}

qel::Routine GameCamera::ShowRoutine() {
    if (playing) co_return;
    playing = true;
    float t = 0.0f;
    const qel::Vec2 screen = current_screen();
    const float size = GetTargetSize();
    const qel::Vec3 target{size * screen.x / screen.y * playingPosition.x, playingPosition.y * size, playingPosition.z};
    if (qel::Camera* c = cam.get()) c->size = size;
    const qel::Vec3 start = kParkedPosition;
    while (t < 1.0f) {
        t = advance(t);
        entity().set_position(lerp(start, target, t));
        co_await qel::next_frame();
    }
}

qel::Routine GameCamera::HideRoutine() {
    if (!playing) co_return;
    // Cleared before the move, so that a resize on the way no longer puts the camera at the
    // playing position.
    playing = false;
    float t = 0.0f;
    const qel::Vec3 start = entity().position();
    while (t < 1.0f) {
        t = advance(t);
        entity().set_position(lerp(start, kParkedPosition, t));
        co_await qel::next_frame();
    }
}

QEL_REGISTER_TYPE(GameCamera);
