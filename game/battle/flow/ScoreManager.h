#pragma once

#include "engine/core/Component.h"

namespace Script::Data {

// Placed in the battle scenes; scores live in BattleInfo and its TeamFlagScore, so this component has
// nothing to do.
class ScoreManager : public engine::Component {};

}  // namespace Script::Data
