#pragma once

#include <optional>
#include <string>

#include "apps/game/SoldierPilot.h"
#include "apps/game/Walk.h"
#include "engine/core/Runtime.h"

namespace game_app {

// Autoplay's tutorial, played as a new player plays it with the HUD: into the yard, aim, shoot the lower
// and the upper target until the barrier opens, through it, over the hurdle with the jump button and on
// into the finish, whose win window leads to the hangar. Each stage is a "[game] tutorial: ..." line.
class TutorialWalk : public Walk {
  public:
    // `attempt` counts the map's loads in this run (a dead soldier restarts it).
    TutorialWalk(engine::Runtime& runtime, int attempt);

  protected:
    void OnFailed() override { _pilot.LiftAll(); }

  private:
    void Build();
    // A step that walks the soldier to `place` (turned towards `facing` on the way when given) and
    // reports `arrival` there.
    void AddWalk(std::string name, engine::Vector3 place, std::optional<engine::Vector3> facing,
                 std::string arrival, double timeoutSeconds);
    // Turns to `target` and fires once it is in the sights; reloads an empty magazine.
    void ShootAt(const char* targetPath);

    SoldierPilot _pilot;
    int _attempt;
    bool _jumpSeen = false;
    double _lastJumpTap = -1.0;
};

}  // namespace game_app
