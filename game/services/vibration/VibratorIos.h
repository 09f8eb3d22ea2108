#pragma once

#include "game/services/vibration/IVibrator.h"

namespace Script::Utils::Vibration::Impl {

// The iPhone's vibrator: the pop is the engine's handheld vibrate, the only haptic the engine offers
// there.
class VibratorIos final : public Interfaces::IVibrator {
  public:
    bool VibrationAllowed() const override { return _vibrationAllowed; }
    void SetVibrationAllowed(bool allowed) override { _vibrationAllowed = allowed; }
    void Initialize() override {}
    void VibratePop() override;

  private:
    bool _vibrationAllowed = true;
};

}  // namespace Script::Utils::Vibration::Impl
