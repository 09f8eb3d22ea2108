#include "engine/core/RandomStream.h"

namespace engine {

RandomStream RandomStream::FromEntropy() {
    return RandomStream(std::random_device{}());
}

int RandomStream::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // 64-bit span: a range from INT_MIN to INT_MAX must not overflow.
    const long long span = static_cast<long long>(maxExclusive) - min;
    std::uniform_int_distribution<long long> distribution(0, span - 1);
    return static_cast<int>(min + distribution(_generator));
}

float RandomStream::Range(float min, float max) {
    if (!(max > min)) {
        return min;
    }
    // Both ends included: draw on a closed integer lattice and scale.
    const float t = Value();
    const float value = min + (max - min) * t;
    return value > max ? max : value;
}

float RandomStream::Value() {
    constexpr std::uint32_t steps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> distribution(0, steps);
    return static_cast<float>(distribution(_generator)) / static_cast<float>(steps);
}

}  // namespace engine
