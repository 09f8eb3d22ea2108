#include "game/battle/character/OnPlayerCharacterDead.h"

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/MatchModeExtensions.h"

namespace Script::Player {

void OnPlayerCharacterDead::Start() {
    _dependencies = GetComponent<Characters::CharacterDependencies>();
    if (!_dependencies) {
        engine::Log::Error("[OnPlayerCharacterDead] {0} has no character hub.", Name());
        return;
    }
    const engine::Ref<OnPlayerCharacterDead> self(this);
    _dependencies->IsDead.Changed += [self](bool dead) {
        if (self && dead) {
            self->OnDead();
        }
    };
}

void OnPlayerCharacterDead::OnDead() {
    if (engine::realtime::RealtimeClient::TryConnected() != nullptr) {
        if (_dependencies && _dependencies->IsMine()) {
            Schedule(&OnPlayerCharacterDead::DestroyOverNetwork);
        }
        return;
    }

    Schedule(&OnPlayerCharacterDead::DestroyNetworkView);
    const std::shared_ptr<Data::BattleInfo> battle = Managers::GameState::CurrentBattleInfo;
    if (!battle) {
        engine::Log::Error("[OnPlayerCharacterDead] The player died without a current battle.");
        return;
    }
    // The spawner brings the player back in the respawn modes; the tutorial restarts its map by itself
    // and neither counts a loss nor reports a fight.
    if (Utils::MatchModeExtensions::IsWithReSpawn(battle->MatchMode()) ||
        battle->MatchMode() == Enums::MatchMode::Tutorial) {
        return;
    }

    // The match may be decided already: the registry decides a loss on this same death before this
    // handler runs, and a win decided earlier stays a win, which is no loss to count.
    const auto decided = battle->MatchResult();
    if (!decided.has_value() || *decided == Enums::MatchResult::Lose) {
        const int32_t loses = Utils::ProjectPrefsV2::Player::LosesWithoutAds() + 1;
        Utils::ProjectPrefsV2::Player::SetLosesWithoutAds(loses);
        engine::Log::Warning("[OnPlayerCharacterDead] PlayerDeadWithout {0}", loses);
    }
    // Replaces the view's removal: the whole scene goes with the way back.
    Schedule(&OnPlayerCharacterDead::ExitToHangar);
    battle->SetMatchResult(Enums::MatchResult::Lose);
}

void OnPlayerCharacterDead::Schedule(void (OnPlayerCharacterDead::*step)()) {
    _onCharacterDeadDisposable.Dispose();
    const engine::Ref<OnPlayerCharacterDead> self(this);
    _onCharacterDeadDisposable = engine::rx::Timer(StepDelaySeconds)
                                     .Subscribe([self, step](std::int64_t) {
                                         if (self) {
                                             (self.Get()->*step)();
                                         }
                                     })
                                     .AddTo(*this);
}

void OnPlayerCharacterDead::DestroyNetworkView() {
    if (_dependencies && _dependencies->networkView) {
        engine::Objects::Destroy(*_dependencies->networkView);
    }
}

void OnPlayerCharacterDead::DestroyOverNetwork() {
    if (engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryConnected()) {
        client->Destroy(GetGameObject());
    }
}

void OnPlayerCharacterDead::ExitToHangar() {
    DestroyOverNetwork();
    Utils::SceneLoader::LoadSceneHangar();
}

void OnPlayerCharacterDead::OnDestroy() {
    _onCharacterDeadDisposable.Dispose();
}

}  // namespace Script::Player
