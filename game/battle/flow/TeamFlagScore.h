#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "game/foundation/Enums.h"

namespace Script::Data {

// The flag-capture score of one match: the team whose character carries the flag gets a point every
// second, and the first team to reach half the match length (in points) decides the match for the
// current battle record. From then on points change nothing.
class TeamFlagScore {
  public:
    explicit TeamFlagScore(uint32_t matchDuration);

    void AddScore(Enums::Team team);
    void LoseFlag();

    // None while no team has a point; otherwise the team with most points, a tie going to the team that
    // scored first.
    Enums::Team GetWinnerTeam() const;
    // Points / points to win; 0 for a team without points.
    float GetTeamProgress(Enums::Team team) const;
    // 0 for a team without points.
    float GetTeamPoints(Enums::Team team) const;

    // The team that scored last, until the flag is lost; the flag-capture panel shows it.
    std::optional<Enums::Team> TeamWithFlag;

  private:
    // Null when the team has no point yet.
    const int32_t* PointsOf(Enums::Team team) const;

    // A team enters with its first point, and the order of entry breaks ties.
    std::vector<std::pair<Enums::Team, int32_t>> _score;
    uint32_t _matchDuration;
    uint32_t _pointsToWin;
    bool _matchOver = false;
};

}  // namespace Script::Data
