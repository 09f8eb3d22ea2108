#pragma once

#include "game/legacy/EnemyPoolSingleton.h"

namespace Script::Utils::Input {

// The turtle enemies; the scene sets how many (none without it).
class CharacterTurtlePool : public EnemyPoolSingleton<CharacterTurtlePool, 0> {};

}  // namespace Script::Utils::Input
