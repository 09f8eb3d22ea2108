#include "game/battle/flow/BattleInfo.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/rx/Streams.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/hud/UiMatchResult.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/AnalyticsManagers.h"
#include "game/services/vibration/Vibration.h"

namespace Script::Data {

using AnalyticsManager::AnalyticsManagers;

BattleInfo::BattleInfo(Enums::MatchMode matchMode, Enums::PlayersCount playersCount)
    : TeamFlagScore(DefaultMatchLength),
      _id(engine::NewGuid()),
      _matchMode(matchMode),
      _startTime(std::chrono::system_clock::now()),
      _playersCount(playersCount) {}

BattleInfo::~BattleInfo() {
    _exitTohangarDisposable.Dispose();
}

int32_t BattleInfo::GetMatchMaxPlayers() const {
    switch (_playersCount) {
        case Enums::PlayersCount::OneXOne:
            return 2;
        case Enums::PlayersCount::ThreeXThree:
            return 6;
        case Enums::PlayersCount::EightXEight:
        case Enums::PlayersCount::DeathMatch:
            return 16;
    }
    engine::Log::Error("Unknown PlayerCount type.");
    return 16;
}

void BattleInfo::AddPlayerDamage(float damage) {
    _playerDamage += damage;
    if (!Utils::ProjectPrefs::AllowVibration()) {
        return;
    }
    // Null until the vibration service was initialised at start-up.
    if (const auto& vibrator = Utils::Vibration::Vibration::Vibrator) {
        vibrator->VibratePop();
    }
}

void BattleInfo::SetMatchResult(Enums::MatchResult matchResult) {
    // The first decision wins: a flag win, the time-out, the referee and a death may all arrive.
    if (_matchResult.has_value()) {
        return;
    }
    _matchResult = matchResult;

    if (const engine::Ref<Ui::Battle::UiMatchResult> window = Ui::Battle::UiMatchResult::instance) {
        window->ShowMatchResult(matchResult);
    }

    _serverTask = engine::Task<>();
    bool won = false;
    switch (matchResult) {
        case Enums::MatchResult::Win:
            won = true;
            break;
        case Enums::MatchResult::Lose:
            won = false;
            break;
        default:
            throw std::out_of_range(
                fmt::format("matchResult: {} is neither Win nor Lose", static_cast<int32_t>(matchResult)));
    }

    const std::shared_ptr<BattleInfo> current = Managers::GameState::CurrentBattleInfo;
    // The event tells the profile as it was at the decision. Its values are read before the report
    // starts: an answer that is already in when the report awaits it is applied at once, inside the
    // call below, and would show the profile after the fight.
    AnalyticsManagers::EventData eventData{
        {"result", Enums::ToString(matchResult)},
        {"mathcMode", AnalyticsManagers::EnumParam(current ? current->MatchMode() : _matchMode)},
        {"isOnline", _isOnlineMatch},
        {"damage", _playerDamage},
        {"frags", _playerFrags},
    };
    AnalyticsManagers::AppendPlayerValues(eventData);

    // The report runs on its own; whoever needs its outcome awaits ServerTask (GameState::EndBattle).
    if (current) {
        _serverTask = Profile::ProfileProvider::Instance().EndFight(won, current);
    }

    // Not bound to a scene object: the battle scene may go before it fires, and the way back must not.
    // The record disposes it when it goes, so the handler never sees a dead record.
    _exitTohangarDisposable.Dispose();
    _exitTohangarDisposable =
        engine::rx::Timer(ExitToHangarDelaySeconds).Subscribe([this] { ExitToHangar(); });

    AnalyticsManagers::SendEvent("MatchResult", eventData);
}

void BattleInfo::ExitToHangar() {
    if (engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryConnected()) {
        client->LeaveRoom();
        client->Disconnect();
    }
    Utils::SceneLoader::LoadSceneHangar();
    _exitTohangarDisposable.Dispose();
}

}  // namespace Script::Data
