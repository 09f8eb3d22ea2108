#pragma once

#include "engine/core/Component.h"

namespace Script::Data {

// Placed in the battle scenes next to the match flow; the match end is decided by BattleInfo and the
// live-character registry, so this component has nothing to do.
class GameOverManager : public engine::Component {};

}  // namespace Script::Data
