#pragma once

namespace engine {

// The listener of every sound the game plays. Only the master volume lives here: 0 silences all
// audio, 1 is full volume. No sound device is needed; the value is recorded for the game and tests.
class AudioListener {
  public:
    AudioListener() = delete;

    static float Volume();
    // Clamped to 0..1.
    static void SetVolume(float volume);
};

}  // namespace engine
