#pragma once

#include <string>

#include "apps/game/Walk.h"
#include "engine/core/Runtime.h"

namespace game_app {

// Autoplay's visit of the hangar, as a new player makes it: through the buttons and labels of the screens
// only (the UI driver), one step at a time, each waiting for what the player would wait for (a screen to
// open, the operation overlay to go). Reports each screen with a "[game] ..." line.
class HangarWalk : public Walk {
  public:
    explicit HangarWalk(engine::Runtime& runtime);

  protected:
    // A player taps only once the main screen is there and no backend operation covers it.
    bool Ready() const override;

  private:
    void Build();
    void Back(const std::string& screen);
    void ReportHeader(const char* when) const;

    // What the walk saw and chose on its way.
    std::string _nameBefore;
    std::string _newName;
    std::string _product;
    std::string _balanceBefore;
    std::string _weaponBefore;
    std::string _weaponPrice;
};

}  // namespace game_app
