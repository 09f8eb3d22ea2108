/*
 * Runs the obstacle jump in two halves joined by an animation event: MakeJump raises the hub's
 * IsJumpingObstacle and starts the animation, JumpCompleted moves the character and lowers the
 * flag. Entering a tagged trigger collects the look objects and starts TestFacing on every update.
 * That test sets jumpAllowed and stores the index of the faced look object, which JumpCompleted
 * later reads to get the landing distance. The list and the index belong together and are reset
 * together when a trigger is entered or left.
 */
#include "game/battle/character/CharacterJumpObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/realtime/NetworkView.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/AnimatorConstants.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/NetworkPlayer.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/JumpObstacleController.h"
#include "game/foundation/MathematicsExtensions.h"

namespace Script::Characters {

using Utils::AnimatorConstants;

bool CharacterJumpObstacle::MakeJump() {
    CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr || hub->IsRefused(CharacterAction::JumpObstacle)) {
        return false;
    }
    // JumpCompleted is what lowers this again, so the jump animation has to send its event for the
    // jump to end.
    hub->IsJumpingObstacle.SetValue(true);
    if (hub->animator) {
        hub->animator->SetTrigger(AnimatorConstants::JumpObstacle);
    }
    // Only the owner's client sends the call, and to the others alone, since its own jump has
    // already begun above.
    if (Managers::GameState::IsOnlineBattle() && hub->IsMine() && hub->networkView) {
        hub->networkView->Rpc(NetworkPlayer::NetworkPlayer::OnJumpObstacleMethod,
                              engine::realtime::RpcTarget::Others);
    }
    return true;
}

void CharacterJumpObstacle::JumpCompleted() {
    CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr) {
        return;
    }
    engine::Transform& transform = GetTransform();
    const engine::GameObject* look = nullptr;
    // SetLookObjects stores whatever index it is given and -1 means none faced, so the range is
    // checked here. Out of range, look stays null and the position is left as it is.
    if (_indexOfConditionalObject >= 0 && _indexOfConditionalObject < static_cast<int>(_lookObjects.size())) {
        look = _lookObjects[static_cast<std::size_t>(_indexOfConditionalObject)].Get();
    }
    if (look != nullptr) {
        // The look object stands before the obstacle: twice its distance lands the soldier beyond it.
        const float distance =
            engine::Vector3::Distance(transform.Position(), look->GetTransform().Position());
        // The step follows the character's facing, not the line to the look object: at a distance
        // of 1.5 he moves 3 units forward.
        transform.SetPosition(transform.Position() + transform.Forward() * (2.f * distance));
    }
    if (hub->animator) {
        hub->animator->ResetTrigger(AnimatorConstants::JumpObstacle);
    }
    // Lowered after the move, so whoever reacts to the end of the jump finds the character already
    // at the landing place.
    hub->IsJumpingObstacle.SetValue(false);
}

void CharacterJumpObstacle::SetLookObjects(std::vector<engine::Ref<engine::GameObject>> lookObjects,
                                           int facedIndex) {
    _lookObjects = std::move(lookObjects);
    _indexOfConditionalObject = facedIndex;
}

void CharacterJumpObstacle::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.GetGameObject();
    if (!object.CompareTag(JumpObstacleTag)) {
        return;
    }
    _lookObjects.clear();
    // An index kept from the previous obstacle would point into the new list; -1 holds until
    // TestFacing finds a faced object.
    _indexOfConditionalObject = -1;
    if (const auto* obstacle = object.GetComponent<Managers::JumpObstacleController>()) {
        for (engine::Transform* look : obstacle->lookObjects) {
            _lookObjects.emplace_back(look != nullptr ? &look->GetGameObject() : nullptr);
        }
    }
    // Ends the test of an obstacle entered earlier, so that two overlapping triggers do not leave
    // two tests running.
    _angleDisposable.Dispose();
    const engine::Ref<CharacterJumpObstacle> self(this);
    _angleDisposable = engine::rx::EveryUpdate()
                           .Subscribe([self] {
                               if (self) {
                                   self->TestFacing();
                               }
                           })
                           .AddTo(*this);
}

void CharacterJumpObstacle::OnTriggerExit(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag(JumpObstacleTag)) {
        return;
    }
    // The per-frame test stops here, so nothing would lower the value later and the jump button
    // would stay visible.
    jumpAllowed.SetValue(false);
    _angleDisposable.Dispose();
    // The obstacle is behind us: a jump ending now has nothing to clear.
    _lookObjects.clear();
    _indexOfConditionalObject = -1;
}

void CharacterJumpObstacle::TestFacing() {
    std::vector<engine::Transform*> looks;
    looks.reserve(_lookObjects.size());
    for (const engine::Ref<engine::GameObject>& look : _lookObjects) {
        // Vanished objects stay in the list as null, which keeps positions in looks equal to those
        // in _lookObjects; the index stored below relies on that.
        looks.push_back(look ? &look->GetTransform() : nullptr);
    }
    const engine::Transform& transform = GetTransform();
    engine::Transform* nearest = Utils::MathematicsExtensions::GetCloser(looks, transform.Position());
    if (nearest == nullptr) {
        jumpAllowed.SetValue(false);
        return;
    }
    const engine::Vector3 toLook = nearest->Position() - transform.Position();
    const engine::Vector3 forward = transform.Forward();
    const float lengths = std::sqrt(toLook.SqrMagnitude() * forward.SqrMagnitude());
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. Standing
    // exactly on the look object counts as facing it. With forward (0, 0, 1), an offset of (1, 0,
    // 2) gives 2 / 2.236 = 0.894, about 26.6 degrees, and is allowed; (1, 0, 1) gives 45 degrees
    // and is not.
    const float cosine =
        lengths > 0.f ? std::clamp(engine::Vector3::Dot(forward, toLook) / lengths, -1.f, 1.f) : 1.f;
    const float angle = std::acos(cosine) * 57.29578f;
    if (angle < AllowedAngle) {
        jumpAllowed.SetValue(true);
        for (std::size_t i = 0; i < looks.size(); ++i) {
            if (looks[i] == nearest) {
                _indexOfConditionalObject = static_cast<int>(i);
                break;
            }
        }
    } else {
        // The index keeps the last faced object, so a jump already under way still finds its
        // landing distance.
        jumpAllowed.SetValue(false);
    }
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
    _angleDisposable.Dispose();
    jumpAllowed.Clear();
}

}  // namespace Script::Characters
