#include "engine/core/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <cmath>
#include <random>
#include <system_error>

namespace engine {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // 64-bit span: a range from INT_MIN to INT_MAX must not overflow.
    const long long span = static_cast<long long>(maxExclusive) - min;
    std::uniform_int_distribution<long long> distribution(0, span - 1);
    return static_cast<int>(min + distribution(Generator()));
}

float Random::Range(float min, float max) {
    if (!(max > min)) {
        return min;
    }
    // Both ends included: draw on a closed integer lattice and scale.
    const float t = Value();
    const float value = min + (max - min) * t;
    return value > max ? max : value;
}

float Random::Value() {
    constexpr std::uint32_t steps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> distribution(0, steps);
    return static_cast<float>(distribution(Generator())) / static_cast<float>(steps);
}

void SecureRandomBytes(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = getrandom(bytes + filled, size - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(n);
    }
}

std::string NewGuid() {
    unsigned char bytes[16];
    SecureRandomBytes(bytes, sizeof bytes);
    // Version 4, variant 1, as a random GUID carries them.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace engine
