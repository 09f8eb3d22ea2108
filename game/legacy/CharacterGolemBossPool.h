#pragma once

#include "game/legacy/EnemyPoolSingleton.h"

namespace Script::Utils::Input {

// The golem boss; one at a time unless the scene says otherwise.
class CharacterGolemBossPool : public EnemyPoolSingleton<CharacterGolemBossPool, 1> {};

}  // namespace Script::Utils::Input
