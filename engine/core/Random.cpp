/*
 * Serves two separate sources of randomness. The Random draws share one stream, created on first
 * use and restarted by InitState, so the same seed and the same order of calls repeat a run.
 * SecureRandomBytes asks the operating system instead, and NewGuid builds on it, so seeding has no
 * effect on identifiers.
 */
#include "engine/core/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "engine/core/RandomStream.h"

namespace engine {
namespace {

struct SharedSequence {
    // Must stay declared before stream: members initialise in declaration order, and stream reads
    // seed.
    std::uint32_t seed = std::random_device{}();
    RandomStream stream{seed};
};

SharedSequence& Shared() {
    static SharedSequence shared;
    return shared;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    Shared().seed = seed;
    Shared().stream.Seed(seed);
}

std::uint32_t Random::Seed() {
    return Shared().seed;
}

int Random::Range(int min, int maxExclusive) {
    return Shared().stream.Range(min, maxExclusive);
}

float Random::Range(float min, float max) {
    return Shared().stream.Range(min, max);
}

float Random::Value() {
    return Shared().stream.Value();
}

void SecureRandomBytes(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may deliver fewer bytes than asked, so each pass requests the remainder at the
        // next unfilled position.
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
    // Forces the top two bits to 10, so the 17th hex digit is 8, 9, a or b: 0xFF becomes 0xBF.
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
