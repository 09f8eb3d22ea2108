#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/Reactive.h"

namespace engine {
class GameObject;
}

namespace Script::Characters {

class CharacterDependencies;

// The obstacle jump: MakeJump starts the jump animation, and the animation event "JumpCompleted" at its
// end moves the soldier past the obstacle. While the jump runs the hub's IsJumpingObstacle holds, which
// stops movement, firing and the other actions.
//
// The look objects of the obstacle the character stands at are given by the obstacle's trigger; until
// obstacles report themselves, SetLookObjects gives them.
class CharacterJumpObstacle : public engine::Component {
  public:
    // The HUD shows the jump button while it holds.
    Utils::Reactive<bool> jumpAllowed;

    // Refused (false) while jumping, reloading or healing; `jumpAllowed` is not consulted.
    bool MakeJump();
    // The animation event at the end of the jump.
    void JumpCompleted();

    // The obstacle's look objects, and which of them the character faces.
    void SetLookObjects(std::vector<engine::Ref<engine::GameObject>> lookObjects, int facedIndex);

    void Awake() override;
    void OnAnimationEvent(std::string_view name) override;
    void OnDestroy() override;

  private:
    engine::Ref<CharacterDependencies> _dependencies;
    std::vector<engine::Ref<engine::GameObject>> _lookObjects;
    int _indexOfConditionalObject = -1;
};

}  // namespace Script::Characters
