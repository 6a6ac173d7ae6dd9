/*
 * Loads an image's look from data and holds its fill amount in range. Data and code both set the
 * amount through set_fill_amount, the one place that limits it, while the other fields are bound
 * directly.
 */
#include "engine/presentation/ui/Image.h"

#include <cmath>

#include "engine/core/json_node.h"
#include "engine/core/json_read.h"
#include "engine/core/data_read.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace qel {

// fill_amount goes through a custom reader because a plain field binding would store the value
// without the limit.
void Image::describe(Schema<Image>& s) {
    s.field("colour", &Image::colour)
        .field("texture", &Image::texture)
        .field("shape", &Image::shape)
        .field("corner_radius", &Image::corner_radius)
        .field("enabled", &Image::enabled_image)
        .field("fill_method", &Image::fill_method)
        .field("fill_origin", &Image::fill_origin)
        .field("fill_clockwise", &Image::fill_clockwise)
        .field("blocks_touches", &Image::blocks_touches)
        .custom("fill_amount", &Image::read_fill_amount);
}

void Image::set_fill_amount(float v) {
    // NaN would slip through the comparisons of a clamp; treat it as empty.
    fill_amount_ = std::isnan(v) ? 0.0f : clamp01(v);
}

void Image::read_fill_amount(const DataNode& node, LoadContext& ctx) {
    const nlohmann::json& j = json_of(node);
    // Starts at a full fill, the same as the member's own default.
    float v = 1.0f;
    read_value(j, v, ctx);
    set_fill_amount(v);
}

// Both conditions are looked up at each call, so switching the image or its entity off counts at
// once and leaves the other setting as it was.
bool Image::drawn() const { return enabled_image && entity().active(); }

void Image::on_attach() {
    if (fill_method != "none" && fill_method != "horizontal" && fill_method != "vertical" && fill_method != "radial")
        log::warn("image on '" + entity().path() + "' has unknown fill method '" + fill_method + "', drawn unfilled");
    const std::optional<shapes::Kind> kind = shapes::kind_of(shape);
    if (!kind || kind == shapes::Kind::Polygon)
        log::warn("image on '" + entity().path() + "' has unknown shape '" + shape + "', drawn as a box");
    shape_kind_ = kind && kind != shapes::Kind::Polygon ? *kind : shapes::Kind::Box;
}

QEL_REGISTER_TYPE(Image);

}  // namespace qel
