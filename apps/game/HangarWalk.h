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
    // A player taps only once the main screen is there, no backend operation covers it and no window of
    // the main menu's own is open.
    bool Ready() const override;
    // Closes the windows the main menu opens on its own, one at a time, whenever it shows (statistics after
    // a battle, a new level, a daily gift, an offer, sometimes the shop), as a player would.
    void Observe() override;

  private:
    void BuildScreens();
    void BuildLaunch();
    void BuildReturn();
    void Back(const std::string& screen);
    void ReportHeader(const char* when) const;
    // The main menu is the current screen: it never hides, it dims under every other one.
    bool InMainMenu() const;
    // The path of the main menu's own window that is open, or empty.
    std::string OpenChainWindow() const;
    // Nothing of the main menu's own has opened for a while.
    bool ChainQuiet() const;

    Plan _plan;
    BattleOutcome& _outcome;
    // What the walk saw and chose on its way.
    std::string _nameBefore;
    std::string _newName;
    std::string _product;
    std::string _balanceBefore;
    std::string _weaponBefore;
    std::string _weaponPrice;
    // The walk opened the shop itself (not the main menu's random offer).
    bool _shopByWalk = false;
    // Game clock of the last gesture on a window of the main menu's own; the next waits a moment.
    double _lastWindowGesture = -10.0;
    // The statistics window: since when its video card plays (negative: not picked yet).
    double _videoSince = -1.0;
    std::string _bindBefore;
};

}  // namespace game_app
