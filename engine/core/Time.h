#pragma once

namespace engine {

// The clock of the current runtime, as the game reads it. Times in seconds.
class Time {
  public:
    // Scaled time of this frame and since the first frame.
    static float DeltaTime();
    static float CurrentTime();
    // The same without the time scale.
    static float UnscaledDeltaTime();
    static float UnscaledTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Frames begun since the runtime started (the first frame is 1).
    static int FrameCount();
    // The runtime's clock in seconds since it started (simulated or wall clock).
    static double RealtimeSinceStartup();
};

}  // namespace engine
