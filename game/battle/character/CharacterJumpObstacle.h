#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Reactive.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Script::Characters {

class CharacterDependencies;

// The obstacle jump: MakeJump starts the jump animation, and the animation event "JumpCompleted" at its
// end moves the soldier past the obstacle. While the jump runs the hub's IsJumpingObstacle holds, which
// stops movement, firing and the other actions.
//
// Inside an obstacle's trigger (tagged "JumpObstacle") a per-frame facing test keeps `jumpAllowed` true
// while the soldier faces the nearest of the obstacle's look objects. Leaving the trigger forgets the
// obstacle, so a jump that ends without a current obstacle (a copy that never entered the trigger, or
// one that left it) lands where it stands.
class CharacterJumpObstacle : public engine::Component {
  public:
    // The HUD shows the jump button while it holds.
    Utils::Reactive<bool> jumpAllowed;

    // Refused (false) while jumping, reloading or healing; `jumpAllowed` is not consulted.
    bool MakeJump();
    // The animation event at the end of the jump.
    void JumpCompleted();

    // Facing within this many degrees of the nearest look object allows the jump.
    static constexpr float AllowedAngle = 36.f;
    static constexpr const char* JumpObstacleTag = "JumpObstacle";

    // The current obstacle's look objects, and which of them the character faces (bots and tests).
    void SetLookObjects(std::vector<engine::Ref<engine::GameObject>> lookObjects, int facedIndex);

    void Awake() override;
    void OnAnimationEvent(std::string_view name) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

  private:
    engine::Ref<CharacterDependencies> _dependencies;
    std::vector<engine::Ref<engine::GameObject>> _lookObjects;
    int _indexOfConditionalObject = -1;
    engine::rx::Disposable _angleDisposable;

    void TestFacing();
};

}  // namespace Script::Characters
