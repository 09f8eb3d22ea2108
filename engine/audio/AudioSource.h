#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// A sound emitter on an object. No sound device is needed: what it plays, at which volume and pitch,
// and for how long, is recorded for the game and for tests.
//
// - Play starts the clip from its beginning (a clip already playing restarts); it plays for
//   length / |pitch| seconds of the unscaled clock, or until Stop when it loops or its length is unknown.
// - PlayOneShot plays a clip over whatever plays, without touching the clip, IsPlaying or the time.
// - A source that is not active and enabled refuses to play (with a warning); disabling one stops it.
class AudioSource : public Component {
  public:
    struct OneShot {
        std::string clip;
        float volumeScale;
        double at;  // runtime clock (unscaled), seconds
    };
    // The record keeps the most recent one-shots only; OneShotCount() counts them all.
    static constexpr std::size_t OneShotsKept = 64;

    std::shared_ptr<const AudioClip> Clip() const { return _clip; }
    // Does not stop what plays; the next Play uses the new clip.
    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    // Empty without a clip.
    std::string ClipName() const { return _clip ? _clip->name : std::string(); }

    // 0..1; values outside are clamped.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    // -3..3; values outside are clamped.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    // Plays the clip whenever the source becomes active and enabled.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    void Play();
    void Stop();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f);

    bool IsPlaying() const { return _playing; }
    // Seconds into the playing clip (pitch applied).
    float PlaybackTime() const { return static_cast<float>(_time); }
    // What a mixer would use: volume x the listener's master volume, 0 when muted.
    float EffectiveVolume() const;

    // Times Play started the clip since the source was made.
    int PlayCount() const { return _playCount; }
    int OneShotCount() const { return _oneShotCount; }
    const std::deque<OneShot>& OneShots() const { return _oneShots; }
    // The clip Play last started, empty before the first Play.
    const std::string& LastPlayedClip() const { return _lastPlayed; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.f;
    float _pitch = 1.f;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = false;

    bool _playing = false;
    double _time = 0.0;
    int _playCount = 0;
    int _oneShotCount = 0;
    std::deque<OneShot> _oneShots;
    std::string _lastPlayed;
};

}  // namespace engine
