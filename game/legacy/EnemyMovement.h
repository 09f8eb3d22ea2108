#pragma once

#include "engine/core/Component.h"

namespace Script::Enemy {

// A marker the earlier game's enemy templates carry; it has no behaviour of its own.
class EnemyMovement : public engine::Component {};

}  // namespace Script::Enemy
