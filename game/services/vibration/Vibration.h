#pragma once

#include <memory>

#include "game/services/vibration/IVibrator.h"

namespace Script::Utils::Vibration {

// Holds the process's vibrator: Android's vibrator service, the iPhone's vibrate call, or one that does
// nothing elsewhere. Initialize() runs once at application start, before the first scene loads; until
// then Vibrator is null.
class Vibration {
  public:
    Vibration() = delete;

    static std::unique_ptr<Interfaces::IVibrator> Vibrator;

    // Picks the vibrator for the current platform, stores it and initialises it.
    static void Initialize();
};

}  // namespace Script::Utils::Vibration
