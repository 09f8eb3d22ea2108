#pragma once

#include "engine/core/Component.h"

namespace Script::Data {

// Placed in the battle scenes; the match flow lives in GameState and BattleInfo, so this component has
// nothing to do.
class GamePlayManager : public engine::Component {};

}  // namespace Script::Data
