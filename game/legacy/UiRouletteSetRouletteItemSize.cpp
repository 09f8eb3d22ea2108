/*
 * Scrolls a strip of items by driving the grid's left padding below zero. It first runs a set
 * number of laps at constant speed, then eases toward a fixed stop and calls the callback on
 * arrival. Start derives all distances from the parent's size, so Update depends on it having run.
 */
#include "game/legacy/UiRouletteSetRouletteItemSize.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

void UiRouletteSetRouletteItemSize::SpeedUp() {
    _speedUp = true;
    // Each call doubles the lap speed again, while the easing phase only looks at the flag and
    // doubles its step once.
    _speed *= 2;
}

void UiRouletteSetRouletteItemSize::Start() {
    _grid = GetGameObject().GetComponent<GridLayout>();
    const engine::RectTransform* rect = GetGameObject().GetRectTransform();
    if (!_grid || rect == nullptr) {
        engine::Log::Error("[UiRouletteSetRouletteItemSize] '{0}' has no grid layout",
                           GetGameObject().Name());
        return;
    }
    const engine::Vector2 parent = rect->ParentSize();
    _repeated = 0;
    _perSection = parent.x / 1.5f;
    // A cell and its gap take two sections, so a lap is seven items. With a parent 900 wide a
    // section is 600 and the lap ends at -8400.
    _paddingToRepeat = static_cast<int>(_perSection) * -14;
    // Nine items further on, less a quarter section to centre the next one: 150 - 10800 = -10650
    // for that parent.
    _paddingToStop = static_cast<int>(_perSection * 0.25f) - static_cast<int>(_perSection) * 18;
    _grid->cellSize = {_perSection, parent.y / 1.2f};
    _grid->spacing = {_perSection, 0.f};
    _grid->paddingLeft = 0;
    _grid->Rebuild();
}

void UiRouletteSetRouletteItemSize::Update() {
    if (!_grid) {
        return;
    }
    int left = _grid->paddingLeft;
    if (_repeated < _repeatCount) {
        left -= _speed;
        if (left <= _paddingToRepeat) {
            left = 0;
            ++_repeated;
        }
    } else {
        const int eased = static_cast<int>(engine::Mathf::Lerp(
            static_cast<float>(left), static_cast<float>(_paddingToStop), engine::Time::DeltaTime() / 3.f));
        int step = std::abs(left - eased);
        // The eased step shrinks with the distance left; this minimum keeps the strip moving until
        // it arrives.
        if (step < 3) {
            step = 2;
        }
        if (_speedUp) {
            step *= 2;
        }
        // Clamped so that a large step cannot run past the stop.
        left = std::max(left - step, _paddingToStop);
        if (std::abs(left - _paddingToStop) <= 2 && callback) {
            callback();
        }
    }
    _grid->paddingLeft = left;
    _grid->Rebuild();
}

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
