/*
 * Scales fixed fractions by the current screen size: 1000 x 2000 gives x 40, y 60, width 920,
 * height 1880.
 */
#include "game/foundation/NotchEditorSettings.h"

#include "engine/core/Application.h"

namespace Script::Utils::Notch {

engine::Rect NotchEditorSettings::SafeAreaEditor() {
    const auto width = static_cast<float>(engine::Screen::Width());
    const auto height = static_cast<float>(engine::Screen::Height());
    return {width * 0.04f, height * 0.03f, width * 0.92f, height * 0.94f};
}

}  // namespace Script::Utils::Notch
