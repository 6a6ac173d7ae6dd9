#include "engine/presentation/ui/Image.h"

#include <cmath>

#include "engine/core/data_read.h"
#include "engine/core/entity.h"
#include "engine/core/json_node.h"
#include "engine/core/json_read.h"

namespace qel {

namespace {
constexpr EnumName<Image::Fill> kFillNames[] = {{"none", Image::Fill::None},
                                                {"horizontal", Image::Fill::Horizontal},
                                                {"vertical", Image::Fill::Vertical},
                                                {"radial", Image::Fill::Radial}};
}  // namespace

void Image::describe(Schema<Image>& s) {
    s.field("colour", &Image::colour)
        .field("texture", &Image::texture)
        .field("shape", &Image::shape, "shape", shapes::kFlatNames)
        .field("corner_radius", &Image::corner_radius)
        .field("enabled", &Image::enabled_image)
        .field("fill_method", &Image::fill_method, "fill method", kFillNames)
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
    float v = 1.0f;
    read_value(j, v, ctx);
    set_fill_amount(v);
}

bool Image::drawn() const { return enabled_image && entity().active(); }

QEL_REGISTER_TYPE(Image);

}  // namespace qel
