#pragma once

namespace Script::Utils::Vibration::Interfaces {

// One vibrator of the process, chosen by platform at start (see Vibration). Main thread only.
class IVibrator {
  public:
    virtual ~IVibrator() = default;

    virtual bool VibrationAllowed() const = 0;
    virtual void SetVibrationAllowed(bool allowed) = 0;
    virtual void Initialize() = 0;
    // The short haptic pop given when the local player's shots deal damage.
    virtual void VibratePop() = 0;
};

}  // namespace Script::Utils::Vibration::Interfaces
