#pragma once
// Sizes the touch zone's image by the touch-zone setting chosen in the menu.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class Image;
}

class JSize : public qel::Behaviour {
public:
    void start() override;

    static void describe(qel::Schema<JSize>& s);

private:
    qel::Ref<qel::Image> I;
};
