#pragma once

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/QuestsOnMainMenu.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The hangar's base screen for the state MainMenu. It never hides (other screens open on top of it) and
// dims itself while another state is current. Each show runs the post-battle window chain, which opens at
// most one pending window (statistics, level-up, fraction selection, offer, rate-us, daily gift,
// leaderboard reward, or once per visit the shop by chance); every way back to the main menu shows it
// again, so pending windows come one at a time. It also carries the VIP crown and social-login buttons.
//
// The chain is single-flight: a show while a run is still waiting starts none (the waiting run reads the
// state when it resumes), and a run that resumes after the player left the main menu opens nothing.
class UiScreenMainMenu : public UiScreen {
  public:
    static constexpr float DimmedAlpha = 0.15f;
    // A uniform draw from 0 to 100 above this opens the shop on the first run of a visit.
    static constexpr int ShopDrawAbove = 90;

    // Scene-set.
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Image> ImageVip;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonVip;
    engine::Ref<engine::ui::Text> LabelVip;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonBindAccountFb;
    engine::Ref<engine::ui::Text> LabelBindAccountFb;
    engine::Ref<Hangar::MainScreen::QuestsOnMainMenu> questsOnMainMenu;

    void Initialize() override;
    void Show() override;
    void Hide() override {}
    void OnUiScreenChanged(UiScreens screen) override;

    void OpenMainMenuScreen();
    engine::Task<> ShowOtherWindowByCondition();
    void SetVipStatus();
    void SetBindStatus();

    // Tests and the autoplay: the draw of the random shop (0 to 100); by default a uniform one.
    static inline int (*ShopDraw)() = nullptr;

    bool ChainRunning() const { return _chainRunning; }

  private:
    engine::Task<> OnVipClick();
    // The chain's steps after the end-of-fight report; answers whether a window was opened.
    engine::Task<bool> OpenNextWindow();
    bool IsCurrent() const { return _current == UiScreens::MainMenu; }

    bool _firstShow = true;
    bool _chainRunning = false;
    UiScreens _current = UiScreens::MainMenu;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
