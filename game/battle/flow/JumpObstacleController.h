#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace Script::Managers {

// Marks a jumpable obstacle. Its object carries a trigger tagged "JumpObstacle"; the look objects stand
// on both sides of the obstacle, and a soldier facing one of them may jump over.
class JumpObstacleController : public engine::Component {
  public:
    // Editor-set.
    std::vector<engine::Transform*> lookObjects;
};

}  // namespace Script::Managers
