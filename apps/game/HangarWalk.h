#pragma once

#include <string>
#include <vector>

#include "apps/game/BattleWalk.h"
#include "apps/game/Walk.h"
#include "engine/core/Runtime.h"

namespace game_app {

// Autoplay's visit of the hangar, as a new player makes it: through the buttons and labels of the screens
// only (the UI driver), one step at a time, each waiting for what the player would wait for (a screen to
// open, the operation overlay to go). Reports each screen with a "[game] ..." line.
//
// A visit may look round the screens, then launch a battle of a mode chosen on the battle-mode screen;
// the visit after a battle reads what the battle brought.
class HangarWalk : public Walk {
  public:
    struct Plan {
        bool visitScreens = true;
        // One of Modes(); empty: no battle is launched.
        std::string launchMode;
        // The battle of `outcome` was just played: its result and the balance change are reported.
        bool afterBattle = false;
    };

    HangarWalk(engine::Runtime& runtime, Plan plan, BattleOutcome& outcome);

    // The modes of the battle-mode screen by their command-line names.
    static std::vector<std::string> Modes();

  protected:
    // A player taps only once the main screen is there and no backend operation covers it.
    bool Ready() const override;

  private:
    void BuildScreens();
    void BuildLaunch();
    void BuildReturn();
    void Back(const std::string& screen);
    void ReportHeader(const char* when) const;

    Plan _plan;
    BattleOutcome& _outcome;
    // What the walk saw and chose on its way.
    std::string _nameBefore;
    std::string _newName;
    std::string _product;
    std::string _balanceBefore;
    std::string _weaponBefore;
    std::string _weaponPrice;
};

}  // namespace game_app
