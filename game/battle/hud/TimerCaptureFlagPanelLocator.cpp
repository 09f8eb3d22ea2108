/*
 * Draws the flag-capture score from the local player's point of view. SetShow decides by match
 * mode whether the panel is visible, and SetValues then refreshes the clock and both sides from
 * the current battle record. Each side goes through the same helper, which reads the score without
 * changing it and skips widgets that are not set.
 */
#include "game/battle/hud/TimerCaptureFlagPanelLocator.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/GameState.h"
#include "game/foundation/UiExtensions.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle::Hud {

using Enums::Team;
using Utils::UiSetterUtils;

engine::Ref<TimerCaptureFlagPanelLocator> TimerCaptureFlagPanelLocator::instance;

namespace {

// One side's widgets: its points, its bar and whether it holds the flag.
void FillSide(const Data::TeamFlagScore& score, Team team, const engine::Ref<engine::ui::Text>& label,
              const engine::Ref<engine::ui::Image>& bar, const engine::Ref<engine::ui::Image>& flag) {
    if (label) {
        // Points are whole numbers kept as a float; the shortest form writes them without a fraction.
        UiSetterUtils::SetText(*label, fmt::format("{}", score.GetTeamPoints(team)));
    }
    if (bar) {
        UiSetterUtils::SetFill(*bar, score.GetTeamProgress(team));
    }
    // With no carrier the optional is empty and both sides hide their flag; otherwise only the
    // side whose team matches shows it.
    if (flag) {
        UiSetterUtils::SetShow(*flag, score.TeamWithFlag.has_value() && *score.TeamWithFlag == team);
    }
}

}  // namespace

void TimerCaptureFlagPanelLocator::Awake() {
    instance = this;
    UiSetterUtils::SetShow(GetGameObject(), false);
}

void TimerCaptureFlagPanelLocator::OnDestroy() {
    // A panel that woke later may own the slot by now, so only the owner clears it.
    if (instance == this) {
        instance.Reset();
    }
}

void TimerCaptureFlagPanelLocator::SetShow(Enums::MatchMode mode) {
    UiSetterUtils::SetShow(GetGameObject(), mode == Enums::MatchMode::CaptureFlagTeam);
}

void TimerCaptureFlagPanelLocator::SetValues(std::uint32_t seconds) {
    if (timer) {
        UiSetterUtils::SetText(*timer, Utils::UiExtensions::SecondsToString(seconds));
    }
    // The clock is already written at this point, so it keeps running even when there is no battle
    // to read a score from.
    const Data::BattleInfo* battle = Managers::GameState::CurrentBattleInfo.get();
    if (battle == nullptr) {
        engine::Log::Error("[TimerCaptureFlagPanelLocator] SetValues(), there is no current battle.");
        return;
    }
    // The player's own side is always drawn as side A.
    const Team player = battle->PlayerTeam();
    // For a player on B, the A widgets ask for Team::A, get Team::B back and so show B's points;
    // the next call gives the B widgets team A.
    FillSide(battle->TeamFlagScore, ConvertTeamToPlayerA(Team::A, player), teamAScore, teamABar, teamAFlag);
    FillSide(battle->TeamFlagScore, ConvertTeamToPlayerA(Team::B, player), teamBScore, teamBBar, teamBFlag);
}

Team TimerCaptureFlagPanelLocator::ConvertTeamToPlayerA(Team team, Team playerTeam) {
    if (playerTeam == Team::A) {
        return team;
    }
    return team == Team::A ? Team::B : Team::A;
}

}  // namespace Script::Ui::Battle::Hud
