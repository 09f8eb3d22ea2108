#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/async/Task.h"
#include "engine/rx/Disposable.h"
#include "game/battle/flow/TeamFlagScore.h"
#include "game/foundation/Enums.h"

namespace Script::Data {

// The record of one match, from its creation in the hangar to the post-battle windows. Its life:
// created (fight-start report running) -> in battle (room, team, damage and kill counters) -> decided
// (result set, fight-end report running, 3 s timer) -> hangar (the statistics screen moves
// ShowResultMode from NeedShow to Showed). Main thread only.
class BattleInfo {
  public:
    using DateTime = std::chrono::system_clock::time_point;

    static constexpr uint32_t DefaultMatchLength = 300;
    static constexpr double ExitToHangarDelaySeconds = 3.0;

    // The id is a new GUID of 32 hex digits: the key by which the backend recognises a resent report of
    // this battle. The start time is taken now; the match lasts DefaultMatchLength seconds.
    BattleInfo(Enums::MatchMode matchMode, Enums::PlayersCount playersCount);
    // The 3 s timer back to the hangar dies with its record.
    ~BattleInfo();
    // The timer's handler holds this record's address: a record never moves.
    BattleInfo(const BattleInfo&) = delete;
    BattleInfo& operator=(const BattleInfo&) = delete;

    // Flag-capture points of this match, for a match length of DefaultMatchLength.
    Script::Data::TeamFlagScore TeamFlagScore;

    const std::string& Id() const { return _id; }
    Enums::MatchMode MatchMode() const { return _matchMode; }

    // Unset until the match is decided.
    std::optional<Enums::MatchResult> MatchResult() const { return _matchResult; }
    // The plain writer; deciding the match is SetMatchResult.
    void SetMatchResultValue(std::optional<Enums::MatchResult> value) { _matchResult = value; }

    // None until the fight-end answer arrived, then NeedShow; the statistics screen sets Showed.
    Enums::MatchResultShow ShowResultMode() const { return _showResultMode; }
    void SetShowResultMode(Enums::MatchResultShow value) { _showResultMode = value; }

    bool IsOnlineMatch() const { return _isOnlineMatch; }
    void SetIsOnlineMatch(bool value) { _isOnlineMatch = value; }
    const std::string& OnlineRoomName() const { return _onlineRoomName; }
    void SetOnlineRoomName(std::string value) { _onlineRoomName = std::move(value); }

    // The local player's team; None in modes without teams.
    Enums::Team PlayerTeam() const { return _playerTeam; }
    void SetPlayerTeam(Enums::Team team) { _playerTeam = team; }

    // Damage dealt by the local player in this match.
    float PlayerDamage() const { return _playerDamage; }
    void SetPlayerDamage(float damage) { _playerDamage = damage; }

    int32_t PlayerFrags() const { return _playerFrags; }
    void SetPlayerFrags(int32_t frags) { _playerFrags = frags; }

    DateTime StartTime() const { return _startTime; }

    // The backend's fight id from the fight-start answer; "" while the start report has not succeeded.
    const std::string& ServerId() const { return _serverId; }
    void SetServerId(std::string value) { _serverId = std::move(value); }

    Enums::PlayersCount PlayersCount() const { return _playersCount; }

    // Seconds of the timed modes. Changing it later leaves TeamFlagScore as it was made.
    uint32_t MatchLength() const { return _matchLength; }
    void SetMatchLength(uint32_t value) { _matchLength = value; }

    // Coins of the fight-end answer.
    int32_t Coins() const { return _coins; }
    void SetCoins(int32_t value) { _coins = value; }
    // Nothing sets the lucky coins: the bonus keeps none of them.
    int32_t LuckyCoins() const { return _luckyCoins; }
    void SetLuckyCoins(int32_t value) { _luckyCoins = value; }
    int32_t TotalCoins() const { return _coins + _luckyCoins; }

    // The fight-end report started by SetMatchResult; empty before it (and when the result was unknown).
    // GameState::EndBattle awaits it.
    const engine::Task<>& ServerTask() const { return _serverTask; }
    void SetServerTask(engine::Task<> task) { _serverTask = std::move(task); }

    // Characters in the match for its PlayersCount; an unknown count logs an error and counts as 16.
    int32_t GetMatchMaxPlayers() const;

    void SetRoomInfo(bool isOnlineMatch, std::string onlineRoomName) {
        _isOnlineMatch = isOnlineMatch;
        _onlineRoomName = std::move(onlineRoomName);
    }
    void SetStartFight(std::string serverId) { _serverId = std::move(serverId); }
    // The fight-end answer: the result is offered in the hangar.
    void SetEndFight(int32_t coins) {
        _showResultMode = Enums::MatchResultShow::NeedShow;
        _coins = coins;
    }
    // Nothing reads the lucky coins after the bonus, so the bonus keeps none of them.
    void SetBonusFight(int32_t /*luckyCoins*/) {}

    // Adds the local player's damage, with a short vibration when the device setting allows it.
    void AddPlayerDamage(float damage);
    void AddPlayerFrags() { ++_playerFrags; }

    // Decides the match; only the first call of a record does anything. Records and shows the result,
    // starts the fight-end report for the current record (not awaited), starts the 3 s timer to
    // ExitToHangar and sends the "MatchResult" event. A value that is neither Win nor Lose throws
    // std::out_of_range after it was recorded and shown, and nothing else follows.
    void SetMatchResult(Enums::MatchResult matchResult);

    // Leaves the room and disconnects when connected to the realtime service, loads the hangar through
    // the loader and stops the 3 s timer.
    void ExitToHangar();

  private:
    std::string _id;
    Enums::MatchMode _matchMode;
    std::optional<Enums::MatchResult> _matchResult;
    Enums::MatchResultShow _showResultMode = Enums::MatchResultShow::None;
    bool _isOnlineMatch = false;
    std::string _onlineRoomName;
    Enums::Team _playerTeam = Enums::Team::None;
    float _playerDamage = 0.f;
    int32_t _playerFrags = 0;
    DateTime _startTime;
    std::string _serverId;
    Enums::PlayersCount _playersCount;
    uint32_t _matchLength = DefaultMatchLength;
    int32_t _coins = 0;
    int32_t _luckyCoins = 0;
    engine::Task<> _serverTask;
    engine::rx::Disposable _exitTohangarDisposable;
};

}  // namespace Script::Data
