#pragma once

#include <cstdint>
#include <random>

namespace engine {

// A random sequence of its own. Draws from one stream never move another, so a part of the game that
// draws as often as it likes (scenery, a menu's random choice) leaves the game's shared sequence
// (Random), and with it a seeded run, as it was. Draws as Random describes them.
class RandomStream {
  public:
    explicit RandomStream(std::uint32_t seed) : _generator(seed) {}
    // A new stream seeded from the operating system.
    static RandomStream FromEntropy();

    void Seed(std::uint32_t seed) { _generator.seed(seed); }
    // Integer in [min, maxExclusive); answers min when the range is empty.
    int Range(int min, int maxExclusive);
    // Real in [min, max], both ends included.
    float Range(float min, float max);
    // Real in [0, 1], both ends included.
    float Value();

  private:
    std::mt19937 _generator;
};

}  // namespace engine
