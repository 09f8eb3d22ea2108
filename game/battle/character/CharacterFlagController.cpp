/*
 * Keeps one soldier's flag-carrying state. Picking the flag up starts a repeating score timer and
 * shows the flag object; losing it undoes both, reports the loss to the battle score and asks the
 * flag pool for a pick-up at the soldier's position. _picked guards both directions, so a second
 * pick or a second loss changes nothing. The team comes from the sibling hub that Start looks up.
 */
#include "game/battle/character/CharacterFlagController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/PickableFlagPool.h"

namespace Script::Characters {

bool CharacterFlagController::PickFlag() {
    if (_picked) {
        return false;
    }
    _picked = true;
    _scoreDisposable.Dispose();
    const engine::Ref<CharacterFlagController> self(this);
    _scoreDisposable = engine::rx::Interval(ScoreSeconds)
                           .Subscribe([self] {
                               // The timer holds a checked reference, so a tick after the
                               // component or the battle info is gone scores nothing.
                               if (!self || !Managers::GameState::CurrentBattleInfo) {
                                   return;
                               }
                               // The team is read on each tick, so a team set after the pick-up
                               // still gets the points; without a hub they go to Team::None.
                               const CharacterDependencies* hub = self->_dependencies.Get();
                               const Enums::Team team = hub != nullptr ? hub->team : Enums::Team::None;
                               Managers::GameState::CurrentBattleInfo->TeamFlagScore.AddScore(team);
                           })
                           .AddTo(*this);
    if (flag) {
        flag->SetActive(true);
    }
    return true;
}

void CharacterFlagController::LoseFlag() {
    if (!_picked) {
        return;
    }
    if (flag) {
        flag->SetActive(false);
    }
    if (Managers::GameState::CurrentBattleInfo) {
        Managers::GameState::CurrentBattleInfo->TeamFlagScore.LoseFlag();
    }
    _scoreDisposable.Dispose();
    DropFlagPickUp();
    _picked = false;
}

void CharacterFlagController::DropFlagPickUp() {
    Pools::PickableFlagPool* pool = Pools::PickableFlagPool::instance.Get();
    // At a scene unload the pool may be on its way out in the same frame as the carrier; an instance
    // made under it then would die at once.
    if (pool == nullptr || pool->IsDestroyPending() || pool->GetGameObject().IsDestroyPending()) {
        engine::Log::Warning("[CharacterFlagController] No flag pool; the flag is not dropped.");
        return;
    }
    if (pool->GetAndActive(GetTransform().Position()) == nullptr) {
        engine::Log::Warning(
            "[CharacterFlagController] The flag pool is exhausted; the flag is not dropped.");
    }
}

void CharacterFlagController::Start() {
    if (flag) {
        flag->SetActive(false);
    }
    if (auto* hub = GetComponent<CharacterDependencies>()) {
        _dependencies = engine::Ref<CharacterDependencies>(*hub);
    }
}

// A carrier removed without dying still gives the flag back here; if he lost it earlier, _picked
// is already false and no second pick-up appears.
void CharacterFlagController::OnDestroy() {
    LoseFlag();
}

}  // namespace Script::Characters
