/*
 * Carries a battle button from its start to a running battle. Start looks up the lobby and label
 * and binds the click to OnClick, which the derived classes implement by choosing a mode and count
 * and calling Launch. Launch first awaits the battle record, then tries the lobby, and falls back
 * to a local scene. The lobby reference found at the start is the one each later launch uses.
 */
#include "game/hangar/BattleButtonBase.h"

#include <exception>
#include <iterator>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RandomStream.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/LobbyManager.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::MainScreen {

using Enums::MatchMode;
using Enums::PlayersCount;

int BattleButtonBase::DrawFromNewGenerator(int min, int maxExclusive) {
    return engine::RandomStream::FromEntropy().Range(min, maxExclusive);
}

MatchMode BattleButtonBase::DrawMatchMode() {
    static constexpr MatchMode modes[] = {MatchMode::DeathMatch, MatchMode::TeamMatch,
                                          MatchMode::CaptureFlagTeam, MatchMode::CapturePointsTeam,
                                          MatchMode::Tutorial};
    // An unset Draw falls back to the real generator. The result indexes the table unchecked, so a
    // replacement must stay within the range it is given, here 0 to 4.
    const auto draw = Draw ? Draw : DrawFromNewGenerator;
    return modes[draw(0, static_cast<int>(std::size(modes)))];
}

PlayersCount BattleButtonBase::DrawPlayersCount() {
    static constexpr PlayersCount counts[] = {PlayersCount::OneXOne, PlayersCount::ThreeXThree,
                                              PlayersCount::EightXEight, PlayersCount::DeathMatch};
    // This draw knows nothing of the mode; a caller that needs a matching pair has to choose the
    // count itself.
    const auto draw = Draw ? Draw : DrawFromNewGenerator;
    return counts[draw(0, static_cast<int>(std::size(counts)))];
}

void BattleButtonBase::Start() {
    _lobbyManager = engine::Objects::FindObjectOfType<Managers::LobbyManager>();
    if (!_lobbyManager) {
        engine::Log::Warning(
            "[BattleButton] No LobbyManager in the scene; every launch is offline. Object = {0}",
            GetGameObject().Name());
    }
    _text = GetGameObject().GetComponentInChildren<engine::ui::Text>();
    if (_text && !localizationKey.empty()) {
        _text->SetText(Utils::LocalizationManager::Localize(localizationKey));
    }
    auto* button = GetComponent<Utils::Input::VardleButtonBase>();
    if (button == nullptr) {
        engine::Log::Error("[BattleButton] {0} has no VardleButtonBase to bind.", GetGameObject().Name());
        return;
    }
    // The handler holds an engine reference and tests it on each click, so a click after this
    // component is gone does nothing.
    button->Subscribe([self = engine::Ref<BattleButtonBase>(this)] {
        if (self) {
            self->OnClick();
        }
    });
}

engine::Task<> BattleButtonBase::Launch(MatchMode matchMode, PlayersCount playersCount) {
    try {
        co_await Managers::GameState::CreateNewBattle(matchMode, playersCount);
    } catch (const std::exception& error) {
        // Without a created battle neither the lobby nor the local scene may be entered, so the
        // launch stops here.
        engine::Log::Error("[BattleButton] The battle could not start: {0}", error.what());
        co_return;
    }
    // The lobby answers false when the battle must be offline; without internet it is not asked.
    const bool offline =
        engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable;
    // The order matters: the lobby is asked for a room only when there is internet and a lobby was
    // found, and its answer decides last.
    if (offline || !_lobbyManager || !_lobbyManager->JoinOrCreateRoom()) {
        Managers::GameState::IsMaster = true;
        Utils::SceneLoader::LoadRandomBattleSceneLocal();
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
