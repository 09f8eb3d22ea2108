#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The game's random draws. Seedable so a test or an autoplay run repeats itself.
class Random {
  public:
    static void InitState(std::uint32_t seed);
    // The seed the sequence started from: the last InitState, else the one the process drew at start.
    // Streams of their own (RandomStream) derive theirs from it, so that one seed repeats a whole run.
    static std::uint32_t Seed();
    // Integer in [min, maxExclusive); answers min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Real in [min, max], both ends included.
    static float Range(float min, float max);
    // Real in [0, 1], both ends included.
    static float Value();
};

// A new identifier from the operating system's secure random source: 32 lower-case hex digits.
std::string NewGuid();

// Fills `size` bytes from the operating system's secure random source; throws std::system_error on failure.
void SecureRandomBytes(void* buffer, std::size_t size);

}  // namespace engine
