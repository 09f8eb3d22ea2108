#include "game/battle/flow/GameState.h"

#include "engine/realtime/RealtimeClient.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Managers {

bool GameState::IsMaster = true;
std::shared_ptr<Data::BattleInfo> GameState::CurrentBattleInfo =
    std::make_shared<Data::BattleInfo>(Enums::MatchMode::TeamMatch, Enums::PlayersCount::EightXEight);
bool GameState::IsProfileLoaded = false;

engine::Task<> GameState::CreateNewBattle(Enums::MatchMode matchMode, Enums::PlayersCount playersCount) {
    CurrentBattleInfo = std::make_shared<Data::BattleInfo>(matchMode, playersCount);
    co_await Profile::ProfileProvider::Instance().StartFight(CurrentBattleInfo);
}

engine::Task<> GameState::EndBattle() {
    // A copy: the record may be replaced while the report is still running.
    const std::shared_ptr<Data::BattleInfo> battle = CurrentBattleInfo;
    if (!battle || !battle->ServerTask().IsValid()) {
        co_return;
    }
    const engine::Task<> report = battle->ServerTask();
    co_await report;
}

bool GameState::IsOnlineBattle() {
    // Asking must not make a client: an offline battle never touches the service.
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryConnected();
    return client != nullptr && client->InRoom();
}

bool GameState::IsInRoom() {
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    return client != nullptr && client->InRoom();
}

}  // namespace Script::Managers
