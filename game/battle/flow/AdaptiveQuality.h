#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Script::Utils {

// Placed in battle scenes: watches the frame rate and switches between the performance and the
// quality level. A run of slow frames in quality mode (below 30 fps) or of fast frames in performance
// mode (above 50 fps) switches once more than 15 warnings have piled up; each good frame takes one
// warning back. After a switch to quality the next switch waits 7 s, after a switch to performance
// 15 s, so the level does not flip back and forth.
class AdaptiveQuality : public engine::Component {
  public:
    // Editor-set.
    engine::Ref<engine::ui::Text> fpsText;

    static constexpr float ChangeToQualityCooldown = 15.f;
    static constexpr float ChangeToPerformanceCooldown = 7.f;
    static constexpr int NumberOfWarningsToChange = 15;

    // One frame of `deltaTime` seconds. Update passes the unscaled frame time (the rendering speed,
    // whatever the game's time scale); a frame without time is skipped.
    void OnFrame(float deltaTime);

    int NumberOfWarnings() const { return _numberOfWarnings; }
    float ChangeQualityTimer() const { return _changeQualityTimer; }
    bool PerformanceMode() const { return _performanceMode; }

    void Start() override;
    void Update() override;

  private:
    int _numberOfWarnings = 0;
    float _changeQualityTimer = 0.f;
    bool _performanceMode = false;
};

}  // namespace Script::Utils
