/*
 * Works out where one cell of a wrapping grid lies on the screen. The shown children give the cell
 * count and the cell's place among them; the width then gives columns and rows, and the block is
 * centred in what the padding leaves. Nothing is kept between calls, so hiding a child moves the
 * others at the next query.
 */
#include "engine/presentation/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"

namespace qel {

void GridLayout::describe(Schema<GridLayout>& s) {
    s.field("cell", &GridLayout::cell)
        .field("spacing", &GridLayout::spacing)
        .field("max_columns", &GridLayout::max_columns)
        .field("padding_top", &GridLayout::padding_top)
        .field("padding_bottom", &GridLayout::padding_bottom)
        .field("padding_side", &GridLayout::padding_side)
        .field("balance_rows", &GridLayout::balance_rows);
}

void GridCell::describe(Schema<GridCell>& s) { s.field("index", &GridCell::index); }

std::vector<int> GridLayout::shown_cells() const {
    std::vector<int> shown;
    for (const Entity* child : entity().children())
        if (const auto* c = child->get_component<GridCell>(); c && child->active_self()) shown.push_back(c->index);
    std::sort(shown.begin(), shown.end());
    // unique drops only equal neighbours, so the sort must come first; the lower_bound in
    // cell_rect needs that order too.
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    return shown;
}

ScreenRect GridLayout::cell_rect(int cell_index, const ScreenRect& area, float scale) const {
    // With 0, 2 and 5 shown, cell 5 takes place 2, and so does a hidden 3.
    const std::vector<int> shown = shown_cells();
    // At least 1, so that an empty grid still has a row and a column to divide by.
    const int count = std::max(1, static_cast<int>(shown.size()));
    // A hidden cell's own place is where the next shown one sits.
    const int index = static_cast<int>(std::lower_bound(shown.begin(), shown.end(), cell_index) - shown.begin());
    const float cw = cell.x * scale, ch = cell.y * scale;
    const float sx = spacing.x * scale, sy = spacing.y * scale;
    const float width = area.w - 2.0f * padding_side * scale;
    // n cells have n - 1 gaps, hence the one spacing added to the width: 1000 wide with cells of
    // 200 and gaps of 20 gives 1020 / 220, so 4.
    const int fit = static_cast<int>(std::floor((width + sx) / (cw + sx)));
    // The inner max keeps the upper bound from falling below 1 when max_columns is 0 or less,
    // which std::clamp does not allow.
    int columns = std::clamp(fit, 1, std::max(1, std::min(max_columns, count)));
    const int rows = (count + columns - 1) / columns;
    // As few columns as keep the same number of rows.
    if (balance_rows) columns = (count + rows - 1) / rows;
    const int row = index / columns;
    // A shorter last row is centred under the full ones.
    const int in_row = row == rows - 1 ? count - row * columns : columns;
    const float block_h = static_cast<float>(rows) * ch + static_cast<float>(rows - 1) * sy;
    const float row_w = static_cast<float>(in_row) * cw + static_cast<float>(in_row - 1) * sx;
    const float top = area.y + area.h - padding_top * scale;
    const float bottom = area.y + padding_bottom * scale;
    // Half the spare height goes above the block; a block too tall has negative spare and sticks
    // out equally at both ends.
    const float block_top = top - ((top - bottom) - block_h) * 0.5f;
    const float x0 = area.x + (area.w - row_w) * 0.5f;
    const int col = index % columns;
    // y counts upwards and names the cell's lower edge, hence row + 1 heights: from a top of 500,
    // with cells of 100 and gaps of 10, row 1 starts at 290.
    return {x0 + static_cast<float>(col) * (cw + sx), block_top - static_cast<float>(row + 1) * ch -
                                                          static_cast<float>(row) * sy,
            cw, ch};
}

QEL_REGISTER_TYPE(GridLayout);
QEL_REGISTER_TYPE(GridCell);

}  // namespace qel
