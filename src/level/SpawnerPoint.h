#pragma once
// Releases a fixed number of enemies at intervals once its gate is gone.
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class Entity;
}

class SpawnerPoint : public qel::Behaviour {
public:
    float emergence = 0.0f;
    float spawn_time = 0.0f;
    int limit = 0;
    qel::Ref<qel::Entity> trigger;
    qel::TemplateRef Enemy;
    float timer = 0.0f;

    void frame_tick() override;

    static void describe(qel::Schema<SpawnerPoint>& s);
};
