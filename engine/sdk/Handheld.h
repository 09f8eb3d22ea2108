#pragma once

namespace engine::sdk {

// A stand-in for the engine's handheld vibrate call on the iPhone: one short system vibration, with no
// strength or length to choose. Nothing vibrates here; the calls are counted. Main thread only.
class Handheld {
  public:
    Handheld() = delete;

    static void Vibrate();

    // Records: how many times Vibrate was called since the last Reset.
    static int VibrateCount();
    static void Reset();
};

}  // namespace engine::sdk
