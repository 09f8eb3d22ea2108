/*
 * Reacts to the death of the character it sits on. Start subscribes to the hub's IsDead,
 * OnDeadChanged shows the lose window and starts a timer, and the timer loads the active scene
 * again. OnDestroy drops a timer that is still pending.
 */
#include "game/tutorial/RestartCurrentLevelOnCharacterDead.h"

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/hud/UiMatchResult.h"

namespace Script::Tutorial {

namespace {

// No current battle counts as not being the tutorial.
bool IsTutorialBattle() {
    const auto& battle = Managers::GameState::CurrentBattleInfo;
    return battle != nullptr && battle->MatchMode() == Enums::MatchMode::Tutorial;
}

}  // namespace

void RestartCurrentLevelOnCharacterDead::Start() {
    _dependencies = GetComponent<Characters::CharacterDependencies>();
    if (!_dependencies) {
        engine::Log::Error("[RestartCurrentLevelOnCharacterDead] {0} has no character hub.", Name());
        return;
    }
    // The handler holds a Ref and tests it, so a change raised after this component is gone does
    // nothing.
    const engine::Ref<RestartCurrentLevelOnCharacterDead> self(this);
    _dependencies->IsDead.Changed += [self](bool dead) {
        if (self) {
            self->OnDeadChanged(dead);
        }
    };
}

void RestartCurrentLevelOnCharacterDead::OnDeadChanged(bool dead) {
    if (!dead || !IsTutorialBattle()) {
        return;
    }
    // Only the window: the battle record keeps no result, so this death is neither a counted loss nor a
    // reported fight.
    if (Ui::Battle::UiMatchResult::instance) {
        Ui::Battle::UiMatchResult::instance->ShowMatchResult(Enums::MatchResult::Lose);
    }
    // A second death during the wait starts it anew: deaths at 0 s and 2 s give one reload, at 5
    // s.
    _reloadDisposable.Dispose();
    _reloadDisposable = engine::rx::Timer(RestartSeconds)
                            .Subscribe([](std::int64_t) {
                                // The name is read when the timer fires, so the scene active at
                                // that moment is the one loaded.
                                const std::string sceneName = engine::SceneManager::GetActiveScene().Name();
                                Utils::SceneLoader::LoadScene(sceneName);
                            })
                            .AddTo(*this);
}

void RestartCurrentLevelOnCharacterDead::OnDestroy() {
    _reloadDisposable.Dispose();
}

}  // namespace Script::Tutorial
