#include "game/battle/flow/GameState.h"

#include "engine/realtime/RealtimeClient.h"

namespace Script::Managers {

bool GameState::IsMaster = true;
std::shared_ptr<Data::BattleInfo> GameState::CurrentBattleInfo =
    std::make_shared<Data::BattleInfo>(Enums::MatchMode::TeamMatch, Enums::PlayersCount::EightXEight);
bool GameState::IsProfileLoaded = false;

bool GameState::IsOnlineBattle() {
    // Asking must not make a client: an offline battle never touches the service.
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    return client != nullptr && client->IsConnected() && client->InRoom();
}

}  // namespace Script::Managers
