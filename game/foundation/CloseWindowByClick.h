#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Script::Ui {

// A click on the button of its object closes `window` (when it is open).
class CloseWindowByClick : public engine::Component {
  public:
    // Editor-set.
    engine::Ref<engine::GameObject> window;

    void Start() override;
};

}  // namespace Script::Ui
