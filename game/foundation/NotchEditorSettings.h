#pragma once

#include "engine/core/Math.h"

namespace Script::Utils::Notch {

// A simulated notch for previews in the editor.
class NotchEditorSettings {
  public:
    static constexpr bool ApplyInEditor = false;

    // 4 % of the screen's width and 3 % of its height inset, 92 % x 94 % of the screen in size.
    static engine::Rect SafeAreaEditor();
};

}  // namespace Script::Utils::Notch
