#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "game/foundation/Enums.h"

namespace Script::Data {

// The record of one match, from its creation in the hangar to the post-battle windows.
class BattleInfo {
  public:
    using DateTime = std::chrono::system_clock::time_point;

    // The id is a new GUID of 32 hex digits: the key by which the backend recognises a resent report of
    // this battle. The start time is taken now.
    BattleInfo(Enums::MatchMode matchMode, Enums::PlayersCount playersCount);

    const std::string& Id() const { return _id; }
    DateTime StartTime() const { return _startTime; }
    Enums::MatchMode MatchMode() const { return _matchMode; }
    Enums::PlayersCount PlayersCount() const { return _playersCount; }

    // The local player's team; None in modes without teams.
    Enums::Team PlayerTeam() const { return _playerTeam; }
    void SetPlayerTeam(Enums::Team team) { _playerTeam = team; }

    // Damage dealt by the local player in this match.
    float PlayerDamage() const { return _playerDamage; }
    void SetPlayerDamage(float damage) { _playerDamage = damage; }

    int32_t PlayerFrags() const { return _playerFrags; }
    void SetPlayerFrags(int32_t frags) { _playerFrags = frags; }
    void AddPlayerFrags() { ++_playerFrags; }

    bool IsOnlineMatch() const { return _isOnlineMatch; }
    void SetIsOnlineMatch(bool value) { _isOnlineMatch = value; }
    const std::string& OnlineRoomName() const { return _onlineRoomName; }
    void SetOnlineRoomName(std::string value) { _onlineRoomName = std::move(value); }
    void SetRoomInfo(bool isOnlineMatch, std::string onlineRoomName) {
        _isOnlineMatch = isOnlineMatch;
        _onlineRoomName = std::move(onlineRoomName);
    }

    // The backend's fight id from the fight-start answer; "" while the start report has not succeeded.
    const std::string& ServerId() const { return _serverId; }
    void SetServerId(std::string value) { _serverId = std::move(value); }
    void SetStartFight(std::string serverId) { _serverId = std::move(serverId); }

    // Coins of the fight-end answer; the result is offered once that answer arrived.
    Enums::MatchResultShow ShowResultMode() const { return _showResultMode; }
    void SetShowResultMode(Enums::MatchResultShow value) { _showResultMode = value; }
    int32_t Coins() const { return _coins; }
    void SetCoins(int32_t value) { _coins = value; }
    void SetEndFight(int32_t coins) {
        _showResultMode = Enums::MatchResultShow::NeedShow;
        _coins = coins;
    }

    // Nothing reads the lucky coins after the bonus, so the bonus keeps none of them.
    int32_t LuckyCoins() const { return _luckyCoins; }
    void SetLuckyCoins(int32_t value) { _luckyCoins = value; }
    void SetBonusFight(int32_t /*luckyCoins*/) {}
    int32_t TotalCoins() const { return _coins + _luckyCoins; }

  private:
    std::string _id;
    DateTime _startTime;
    Enums::MatchMode _matchMode;
    Enums::Team _playerTeam = Enums::Team::None;
    float _playerDamage = 0.f;
    int32_t _playerFrags = 0;
    Enums::PlayersCount _playersCount;
    bool _isOnlineMatch = false;
    std::string _onlineRoomName;
    std::string _serverId;
    Enums::MatchResultShow _showResultMode = Enums::MatchResultShow::None;
    int32_t _coins = 0;
    int32_t _luckyCoins = 0;
};

}  // namespace Script::Data
