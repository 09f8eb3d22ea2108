#include "game/battle/character/CharacterJumpObstacle.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/realtime/NetworkView.h"
#include "game/battle/character/AnimatorConstants.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/GameState.h"

namespace Script::Characters {

using Utils::AnimatorConstants;

bool CharacterJumpObstacle::MakeJump() {
    CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr || hub->IsRefused(CharacterAction::JumpObstacle)) {
        return false;
    }
    hub->IsJumpingObstacle.SetValue(true);
    if (hub->animator) {
        hub->animator->SetTrigger(AnimatorConstants::JumpObstacle);
    }
    if (Managers::GameState::IsOnlineBattle() && hub->IsMine() && hub->networkView) {
        hub->networkView->Rpc("OnJumpObstacle", engine::realtime::RpcTarget::Others);
    }
    return true;
}

void CharacterJumpObstacle::JumpCompleted() {
    CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr) {
        return;
    }
    engine::Transform& transform = GetTransform();
    float distance = 0.f;
    if (_indexOfConditionalObject >= 0 && _indexOfConditionalObject < static_cast<int>(_lookObjects.size())) {
        if (const engine::GameObject* look =
                _lookObjects[static_cast<std::size_t>(_indexOfConditionalObject)].Get()) {
            distance = engine::Vector3::Distance(transform.Position(), look->GetTransform().Position());
        }
    }
    // The look object stands before the obstacle: twice its distance lands the soldier beyond it.
    transform.SetPosition(transform.Position() + transform.Forward() * (2.f * distance));
    if (hub->animator) {
        hub->animator->ResetTrigger(AnimatorConstants::JumpObstacle);
    }
    hub->IsJumpingObstacle.SetValue(false);
}

void CharacterJumpObstacle::SetLookObjects(std::vector<engine::Ref<engine::GameObject>> lookObjects,
                                           int facedIndex) {
    _lookObjects = std::move(lookObjects);
    _indexOfConditionalObject = facedIndex;
}

void CharacterJumpObstacle::Awake() {
    _dependencies = GetComponent<CharacterDependencies>();
}

void CharacterJumpObstacle::OnAnimationEvent(std::string_view name) {
    if (name == "JumpCompleted") {
        JumpCompleted();
    }
}

void CharacterJumpObstacle::OnDestroy() {
    jumpAllowed.Clear();
}

}  // namespace Script::Characters
