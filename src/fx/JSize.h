#pragma once
// Sizes the touch zone's image by the touch-zone setting chosen in the menu.
#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/schema.h"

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
