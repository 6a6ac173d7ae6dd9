#pragma once
// Places the children of an element that carry a GridCell in rows of equal
// cells: as many columns as the element's width holds (at most
// max_columns), the whole block centred in the element's area below
// padding_top and above padding_bottom. Two children with one index share a
// cell (a lock over its card). A cell whose children are all hidden takes no
// place: the shown cells close up in index order. So one set of buttons reads
// as one row on a wide screen and as a few rows on a narrow one.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/presentation/ui/RectTransform.h"

namespace qel {

class GridLayout : public Component {
public:
    Vec2 cell{200.0f, 200.0f};  // reference pixels
    Vec2 spacing{20.0f, 20.0f};
    int max_columns = 5;
    float padding_top = 0.0f;
    float padding_bottom = 0.0f;
    float padding_side = 0.0f;
    // Rows as even as the columns allow: six cells that fit five across are
    // laid out 3 + 3, not 5 + 1.
    bool balance_rows = false;

    // The cell of `index` inside the element's rectangle on the screen.
    ScreenRect cell_rect(int index, const ScreenRect& area, float scale_factor) const;

    static void describe(Schema<GridLayout>& s);

private:
    // The shown cells' indices, ascending, each once.
    std::vector<int> shown_cells() const;
};

// Marks a child of a GridLayout element with its cell; the child's own
// anchors are then the cell instead of the parent's rectangle.
class GridCell : public Component {
public:
    int index = 0;
    static void describe(Schema<GridCell>& s);
};

}  // namespace qel
