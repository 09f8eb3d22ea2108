#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

// Atomic: the volume may be read by a mixing thread once there is one.
std::atomic<float>& MasterVolume() {
    static std::atomic<float> volume{1.f};
    return volume;
}

}  // namespace

float AudioListener::Volume() {
    return MasterVolume().load();
}

void AudioListener::SetVolume(float volume) {
    MasterVolume().store(volume >= 0.f ? std::min(volume, 1.f) : 0.f);  // NaN silences
}

}  // namespace engine
