#pragma once

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"

namespace Script::Ui {

// Hides its own object `timeout` seconds (game time) after each time it was shown; showing it again
// restarts the count, hiding it earlier stops it.
class HideWindowByTimeout : public engine::Component {
  public:
    // Editor-set, in seconds.
    float timeout = 0.f;

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::rx::Disposable _disposable;
};

}  // namespace Script::Ui
