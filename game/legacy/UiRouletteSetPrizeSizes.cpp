/*
 * Sizes the grid's cells as fixed fractions of the parent, once in Start and again on every update
 * so that they follow a resized parent.
 */
#include "game/legacy/UiRouletteSetPrizeSizes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

void UiRouletteSetPrizeSizes::Start() {
    _grid = GetGameObject().GetComponent<GridLayout>();
    if (!_grid) {
        engine::Log::Error("[UiRouletteSetPrizeSizes] '{0}' has no grid layout", GetGameObject().Name());
        return;
    }
    Resize();
}

void UiRouletteSetPrizeSizes::Update() {
    Resize();
}

void UiRouletteSetPrizeSizes::Resize() {
    const engine::RectTransform* rect = GetGameObject().GetRectTransform();
    if (!_grid || rect == nullptr) {
        return;
    }
    const engine::Vector2 parent = rect->ParentSize();
    // A parent of 800 by 600 gives cells of 200 by 200. Spacing and padding are left as the grid
    // has them.
    _grid->cellSize = {parent.x * 0.25f, parent.y / 3.f};
}

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
