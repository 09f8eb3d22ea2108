#pragma once

#include "game/legacy/EnemyPoolSingleton.h"

namespace Script::Utils::Input {

// The mage boss; one at a time unless the scene says otherwise.
class CharacterMageBossPool : public EnemyPoolSingleton<CharacterMageBossPool, 1> {};

}  // namespace Script::Utils::Input
