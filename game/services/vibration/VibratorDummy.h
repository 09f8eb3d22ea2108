#pragma once

#include "game/services/vibration/IVibrator.h"

namespace Script::Utils::Vibration::Impl {

// The vibrator of platforms without haptics (desktop players, the editor): it never vibrates.
class VibratorDummy final : public Interfaces::IVibrator {
  public:
    bool VibrationAllowed() const override { return _vibrationAllowed; }
    void SetVibrationAllowed(bool allowed) override { _vibrationAllowed = allowed; }
    void Initialize() override {}
    void VibratePop() override {}

  private:
    bool _vibrationAllowed = false;
};

}  // namespace Script::Utils::Vibration::Impl
