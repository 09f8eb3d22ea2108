#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/Enums.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Script::Ui::Battle::Hud {

// The flag-capture panel of the battle HUD: the match clock, both sides' points, progress bars and who
// holds the flag. The "A" widgets always show the local player's side, whichever team that is. Driven by
// the match timer; hidden when it wakes, so a map that never tells it the mode shows nothing.
class TimerCaptureFlagPanelLocator : public engine::Component {
  public:
    // The HUD's panel from the moment it wakes until it is destroyed (null otherwise).
    static engine::Ref<TimerCaptureFlagPanelLocator> instance;

    // Editor-set.
    engine::Ref<engine::ui::Text> timer;
    engine::Ref<engine::ui::Text> teamAScore;
    engine::Ref<engine::ui::Text> teamBScore;
    engine::Ref<engine::ui::Image> teamABar;
    engine::Ref<engine::ui::Image> teamBBar;
    engine::Ref<engine::ui::Image> teamAFlag;
    engine::Ref<engine::ui::Image> teamBFlag;

    // The panel is shown exactly in flag-capture matches.
    void SetShow(Enums::MatchMode mode);
    // The clock and the current match's flag score.
    void SetValues(std::uint32_t seconds);
    // The team as the panel's widgets name it: unchanged for a player on A, else A and B swapped (B for A,
    // A for anything else).
    static Enums::Team ConvertTeamToPlayerA(Enums::Team team, Enums::Team playerTeam);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Ui::Battle::Hud
