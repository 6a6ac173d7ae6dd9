/*
 * Binds the sprite's fields to their data keys and checks the shape name on attachment.
 */
#include "engine/render/Sprite.h"

#include "engine/entity.h"
#include "engine/log.h"

namespace qel {

void Sprite::describe(Schema<Sprite>& s) {
    s.field("shape", &Sprite::shape)
        .field("size", &Sprite::size)
        .field("points", &Sprite::points)
        .field("colour", &Sprite::colour)
        .field("sorting_order", &Sprite::sorting_order)
        .field("texture", &Sprite::texture)
        .field("visible", &Sprite::visible)
        .field("corner_radius", &Sprite::corner_radius);
}

// Only warns: the unknown name stays in shape, and a name assigned after attachment is not checked
// here.
void Sprite::on_attach() {
    if (shape != "box" && shape != "circle" && shape != "polygon" && shape != "rounded_box")
        log::warn("sprite on '" + entity().path() + "' has unknown shape '" + shape + "', drawn as a box");
}

QEL_REGISTER_TYPE(Sprite);

}  // namespace qel
