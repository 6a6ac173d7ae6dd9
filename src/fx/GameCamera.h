#pragma once
// Fits an orthographic camera to the screen's shape so that a fixed playing
// field stays visible, announces screen-size changes, and moves the camera
// between a parked position above the field and the playing position.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

namespace qel {
class Camera;
}

class GameCamera : public qel::Behaviour, public GameCameraShared {
public:
    // Portrait counts a square screen too.
    static constexpr qel::Vec3 kPortraitPlayingPosition{0.0f, -0.034f, -10.0f};
    static constexpr qel::Vec3 kLandscapePlayingPosition{-0.375f, 0.0f, -10.0f};
    static constexpr float kPortraitMinHalfWidth = 3.33f;
    static constexpr float kPortraitMinHalfHeight = 4.32f;
    static constexpr float kLandscapeMinHalfWidth = 5.4f;
    static constexpr float kLandscapeMinHalfHeight = 3.33f;
    static constexpr qel::Vec3 kParkedPosition{0.0f, 10.0f, -10.0f};

    bool playing = false;

    ~GameCamera() override;

    void on_create() override;
    void frame_tick() override;

    void ShowField();
    void HideField();
    void OnScreenResize();

    // Orthographic size for the current screen.
    float GetTargetSize() const;
    // The rule itself, for any screen size in pixels.
    static float GetTargetSize(float width, float height);

    qel::Vec3 playing_position() const { return playingPosition; }
    qel::Vec2 screen_size() const { return screenSize; }

    static void describe(qel::Schema<GameCamera>& s);

private:
    qel::Routine ShowRoutine();
    qel::Routine HideRoutine();
    // One step of the eased move; returns the new t.
    static float advance(float t);

    qel::Vec3 playingPosition{};
    qel::Ref<qel::Camera> cam;
    qel::Vec2 screenSize{0.0f, 0.0f};
};
