/*
 * Lays out the active children in one pass, turning a running index into a column and row and then
 * into a box. Nothing here watches for changes, so Rebuild has to be called after children, sizes
 * or padding change.
 */
#include "game/legacy/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

void GridLayout::Rebuild() {
    engine::RectTransform* own = GetGameObject().GetRectTransform();
    if (own == nullptr) {
        return;
    }
    const engine::Rect area = own->LocalRect();
    const float stepX = cellSize.x + spacing.x;
    const float stepY = cellSize.y + spacing.y;
    // The last column needs no gap after it, hence the added spacing: width 320, cell 100 and gap
    // 10 give 330 / 110 = 3 columns, where 320 / 110 would give 2. A step of zero or less falls
    // back to one column.
    const int columns =
        stepX > 0.f ? std::max(1, static_cast<int>(std::floor(
                                      (area.width - static_cast<float>(paddingLeft) + spacing.x) / stepX)))
                    : 1;
    int index = 0;
    for (int childIndex = 0; childIndex < own->ChildCount(); ++childIndex) {
        engine::GameObject& object = own->GetChild(childIndex)->GetGameObject();
        engine::RectTransform* rect = object.GetRectTransform();
        if (rect == nullptr || !object.ActiveSelf()) {
            continue;
        }
        // Index 3 lands in column 1, row 1 with two fixed rows, but in column 0, row 1 with three
        // columns.
        const int column = fixedRows > 0 ? index / fixedRows : index % columns;
        const int row = fixedRows > 0 ? index % fixedRows : index / columns;
        const engine::Vector2 upperLeft{static_cast<float>(paddingLeft) + static_cast<float>(column) * stepX,
                                        -static_cast<float>(paddingTop) - static_cast<float>(row) * stepY};
        // Anchored at the grid's upper-left corner, centred in its cell.
        rect->SetBox({0.f, 1.f}, {upperLeft.x + cellSize.x / 2.f, upperLeft.y - cellSize.y / 2.f}, cellSize);
        // Counts placed children only, so hidden ones leave no empty cell.
        ++index;
    }
}

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
