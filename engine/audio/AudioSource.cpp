/*
 * Models playback as a flag and a clock. Play sets the flag and zeroes the clock, Update advances
 * the clock and wraps or ends it, and Stop clears both. Enabling may call Play and disabling calls
 * Stop, while one-shots skip this state and only enter a bounded history.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
    _volume = volume >= 0.f ? std::min(volume, 1.f) : 0.f;  // NaN silences
}

void AudioSource::SetPitch(float pitch) {
    // std::clamp would let NaN through, and the playback clock would then become NaN, so NaN falls
    // back to normal speed.
    _pitch = std::isnan(pitch) ? 1.f : std::clamp(pitch, -3.f, 3.f);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("[AudioSource] {0}: Can not play a disabled audio source", Name());
        return;
    }
    if (!_clip) {
        return;
    }
    _playing = true;
    _time = 0.0;
    ++_playCount;
    _lastPlayed = _clip->name;
}

void AudioSource::Stop() {
    _playing = false;
    _time = 0.0;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("[AudioSource] {0}: Can not play a disabled audio source", Name());
        return;
    }
    if (!clip) {
        Log::Warning("[AudioSource] {0}: PlayOneShot was called with a null clip", Name());
        return;
    }
    ++_oneShotCount;
    _oneShots.push_back({clip->name, volumeScale, Time::RealtimeSinceStartup()});
    if (_oneShots.size() > OneShotsKept) {
        _oneShots.pop_front();
    }
}

float AudioSource::EffectiveVolume() const {
    return _mute ? 0.f : _volume * AudioListener::Volume();
}

void AudioSource::OnEnable() {
    if (_playOnAwake) {
        Play();
    }
}

void AudioSource::Update() {
    if (!_playing) {
        return;
    }
    // A negative pitch also moves the clock forward: at -2, a frame of 0.5 s adds 1 s.
    _time += Time::UnscaledDeltaTime() * std::fabs(_pitch);
    const float length = _clip ? _clip->length : 0.f;
    if (length <= 0.f) {
        return;
    }
    if (_loop) {
        // The remainder carries the overshoot into the next round: 10.3 s into a 10 s clip becomes
        // 0.3 s, not 0.
        _time = std::fmod(_time, static_cast<double>(length));
    } else if (_time >= length) {
        Stop();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
