#pragma once

#include "engine/core/Component.h"

namespace Script::Utils {

// Keeps the canvas of its object for the editor (developer overlays): enabled there, disabled on devices.
class ShowCanvasInEditorOnly : public engine::Component {
  public:
    void Awake() override;
};

}  // namespace Script::Utils
