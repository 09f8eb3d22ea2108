#pragma once

#include <cstdint>

#include "engine/core/Random.h"

namespace Script::Storages {

// The game's seeded random source in the shape the catalogues' draws take (a RandomDraw).
inline int32_t GameRandomDraw(int32_t min, int32_t maxExclusive) {
    return engine::Random::Range(min, maxExclusive);
}

}  // namespace Script::Storages
