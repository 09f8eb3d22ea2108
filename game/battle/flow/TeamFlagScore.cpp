/*
 * Keeps a point count per team and closes the match when one team reaches the winning total.
 * Entries in _score appear with a team's first point, so the readers treat a missing team as zero.
 */
#include "game/battle/flow/TeamFlagScore.h"

#include <algorithm>

#include "game/battle/flow/GameState.h"

namespace Script::Data {

// Integer division rounds down: a duration of 301 needs 150 points.
TeamFlagScore::TeamFlagScore(uint32_t matchDuration)
    : _matchDuration(matchDuration), _pointsToWin(matchDuration / 2) {}

void TeamFlagScore::AddScore(Enums::Team team) {
    if (_matchOver) {
        return;
    }

    auto entry =
        std::find_if(_score.begin(), _score.end(), [team](const auto& e) { return e.first == team; });
    if (entry == _score.end()) {
        entry = _score.insert(_score.end(), {team, 0});
    }
    const int32_t points = ++entry->second;
    TeamWithFlag = team;

    if (static_cast<uint32_t>(points) < _pointsToWin) {
        return;
    }
    // Closed before the result is passed on, so later calls change neither the points nor
    // TeamWithFlag, even when there is no current battle to tell.
    _matchOver = true;
    const std::shared_ptr<BattleInfo> battle = Managers::GameState::CurrentBattleInfo;
    if (battle) {
        battle->SetMatchResult(team == battle->PlayerTeam() ? Enums::MatchResult::Win
                                                            : Enums::MatchResult::Lose);
    }
}

void TeamFlagScore::LoseFlag() {
    TeamWithFlag.reset();
}

// On equal points the team that scored its first point earlier wins; with no scores the answer is
// None.
Enums::Team TeamFlagScore::GetWinnerTeam() const {
    Enums::Team winner = Enums::Team::None;
    int32_t most = 0;
    for (const auto& [team, points] : _score) {
        // Strictly more: a later team that only draws level does not take the lead.
        if (points > most) {
            winner = team;
            most = points;
        }
    }
    return winner;
}

float TeamFlagScore::GetTeamProgress(Enums::Team team) const {
    const int32_t* points = PointsOf(team);
    if (points == nullptr) {
        return 0.f;
    }
    // The share of the winning total: 30 points of 150 give 0.2.
    return static_cast<float>(*points) / static_cast<float>(_pointsToWin);
}

float TeamFlagScore::GetTeamPoints(Enums::Team team) const {
    const int32_t* points = PointsOf(team);
    return points == nullptr ? 0.f : static_cast<float>(*points);
}

// The pointer reaches into _score, so callers read it at once and don't keep it across an
// AddScore.
const int32_t* TeamFlagScore::PointsOf(Enums::Team team) const {
    for (const auto& entry : _score) {
        if (entry.first == team) {
            return &entry.second;
        }
    }
    return nullptr;
}

}  // namespace Script::Data
