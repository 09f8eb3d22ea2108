#pragma once

#include <cstdint>
#include <functional>

namespace Script::Storages {

// An integer draw from [min, maxExclusive). The catalogues do no input of their own: the game passes
// its seeded random source, the tests a scripted sequence.
using RandomDraw = std::function<int32_t(int32_t min, int32_t maxExclusive)>;

}  // namespace Script::Storages
