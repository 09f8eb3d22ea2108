#pragma once

#include "engine/core/Component.h"

namespace Script::Player {

// Marks the own main player's character on its template; it has no behaviour.
class PlayerAimingModule : public engine::Component {};

}  // namespace Script::Player
