#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// The grid the earlier game's roulette lays its cells on: every active child gets the cell size and
// is placed left to right, top to bottom from the upper-left corner, inside the left and top padding,
// with as many columns as fit the object's width (at least one). A negative left padding scrolls the
// whole grid to the left.
class GridLayout : public engine::Component {
  public:
    engine::Vector2 cellSize{100.f, 100.f};
    engine::Vector2 spacing{0.f, 0.f};
    int paddingLeft = 0;
    int paddingTop = 0;
    // A fixed number of rows filled column by column (0: rows follow from the width).
    int fixedRows = 0;

    // Places the children now.
    void Rebuild();
};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
