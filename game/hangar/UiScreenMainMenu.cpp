/*
 * Runs the hangar's base screen and decides which pending window opens over it. Each show asks for
 * a coroutine that waits for the end-of-battle report, then tests the triggers in a fixed order
 * and opens the first that applies by changing the hangar's state. A return to the main menu shows
 * this screen again and so starts the next pass. The player can move on during a wait, so the
 * chain checks _current, set at each change of state, before it opens anything afterwards. The VIP
 * and social buttons are bound in Initialize.
 */
#include "game/hangar/UiScreenMainMenu.h"

#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/sdk/SocialLogin.h"
#include "game/battle/flow/GameState.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/UiScreenOffer.h"
#include "game/hangar/UiScreenReceived.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/FbProvider.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Managers::GameState;
using Utils::LocalizationManager;
using Utils::ProjectPrefsV2;
using Utils::UiSetterUtils;

namespace {

// The streak from which the rating window may open: 3 wins are too few, 4 are enough.
constexpr int RateUsWinStreak = 4;

// Throws when the root is missing; inside the window chain the catch turns that into a log line.
UiSystem& Root() {
    UiSystem* root = UiSystem::Instance();
    if (root == nullptr) {
        throw std::runtime_error("the hangar's screen root is gone");
    }
    return *root;
}

UiScreenReceived& ReceivedWindow() {
    UiScreenReceived* received = Root().GetScreen<UiScreenReceived>();
    if (received == nullptr) {
        throw std::runtime_error("the hangar has no reward window");
    }
    return *received;
}

}  // namespace

void UiScreenMainMenu::Initialize() {
    const engine::Ref<UiScreenMainMenu> self(this);
    if (ButtonVip) {
        ButtonVip->Clear();
        ButtonVip->Subscribe([self] {
            if (self) {
                self->OnVipClick();
            }
        });
    }
    if (ButtonBindAccountFb) {
        ButtonBindAccountFb->Clear();
        ButtonBindAccountFb->Subscribe([] {
            if (Managers::FbProvider* social = Managers::FbProvider::Instance()) {
                social->FbBind();
            }
        });
        // Read once here, so a later change of the setting does not alter the button until the
        // next Initialize.
        UiSetterUtils::SetShow(*ButtonBindAccountFb, ProjectPrefsV2::Settings::AllowFaceBook());
    }
}

void UiScreenMainMenu::Show() {
    UiScreen::Show();
    // Not awaited, so quests, VIP and binding are drawn without waiting for the chain to finish.
    ShowOtherWindowByCondition();
    if (questsOnMainMenu) {
        questsOnMainMenu->Show();
    }
    SetVipStatus();
    SetBindStatus();
}

void UiScreenMainMenu::OnUiScreenChanged(UiScreens screen) {
    _current = screen;
    if (canvasGroup) {
        UiSetterUtils::SetAlpha(*canvasGroup, screen == UiScreens::MainMenu ? 1.f : DimmedAlpha);
    }
}

void UiScreenMainMenu::OpenMainMenuScreen() {
    Root().ChangeState(UiScreens::MainMenu);
}

engine::Task<> UiScreenMainMenu::ShowOtherWindowByCondition() {
    // Two runs waiting for the same report would both resume and open two windows, the second replacing
    // the first (the statistics before the player picked a card). The waiting run reads the state when it
    // resumes, so a show meanwhile needs none of its own.
    if (_chainRunning) {
        co_return;
    }
    _chainRunning = true;
    try {
        co_await GameState::EndBattle();
        // A member coroutine of the menu: when the hangar goes meanwhile, nothing below runs.
        if (!IsCurrent()) {
            // Each way out has to clear the flag, or no later show could start the chain.
            // _firstShow stays true here, so the shop draw is still open to the next run.
            _chainRunning = false;
            co_return;
        }
        const bool opened = co_await OpenNextWindow();
        if (!opened && _firstShow && IsCurrent()) {
            // Range leaves out its upper bound for integers, so the draw is 0 to 100 and the 10
            // values from 91 to 100 out of 101 open the shop.
            const int draw = ShopDraw != nullptr ? ShopDraw() : engine::Random::Range(0, 101);
            if (draw > ShopDrawAbove) {
                Root().ChangeState(UiScreens::Shop);
            }
        }
        // Cleared even when a window was opened, so the shop is considered only on the first run
        // that gets this far.
        _firstShow = false;
    } catch (const std::exception& error) {
        engine::Log::Error("[UiScreenMainMenu] The window chain stopped: {0}", error.what());
    }
    _chainRunning = false;
}

engine::Task<bool> UiScreenMainMenu::OpenNextWindow() {
    // Every window clears its own trigger when shown, so each return to the menu moves on by one.
    const auto& battle = GameState::CurrentBattleInfo;
    // A tutorial battle does not lead to the statistics, even when its result is marked NeedShow.
    if (battle && battle->MatchMode() != Enums::MatchMode::Tutorial &&
        battle->ShowResultMode() == Enums::MatchResultShow::NeedShow) {
        Root().ChangeState(UiScreens::BattleStatistic);
        co_return true;
    }
    // With notified level 4 and level 5 the window opens; its Show stores 5 and the next pass
    // moves on.
    if (ProjectPrefsV2::Player::NotifiedLevel() < ProjectPrefsV2::Player::Level()) {
        Root().ChangeState(UiScreens::LevelUp);
        co_return true;
    }
    if (!ProjectPrefsV2::Character::HaveFraction()) {
        Root().ChangeState(UiScreens::SelectFraction);
        co_return true;
    }
    if (UiScreenOffer::NeedShowAnyOffer()) {
        Root().ChangeState(UiScreens::Offer);
        co_return true;
    }
    if (Utils::ProjectPrefs::RatedVersion() != engine::Application::Version() &&
        ProjectPrefsV2::Player::WinStreakCount() >= RateUsWinStreak) {
        Root().ChangeState(UiScreens::RateUs);
        co_return true;
    }
    const engine::Ref<UiScreenMainMenu> self(this);
    const auto openMainMenu = [self] {
        if (self) {
            self->OpenMainMenuScreen();
        }
    };
    if (ProjectPrefsV2::Quests::IsHaveDailyReward()) {
        // A failed call does not end the chain; it falls through to the leaderboard reward.
        const bool applied = co_await Profile::ProfileProvider::Instance().ApplyDailyReward();
        if (applied && IsCurrent()) {
            // The state change hides the other windows and shows this one, so the gift is filled
            // in after it.
            Root().ChangeState(UiScreens::Received);
            ReceivedWindow().ShowDailyGift(openMainMenu);
            co_return true;
        }
    }
    if (ProjectPrefsV2::Quests::IsHaveLeaderBoardReward() && IsCurrent()) {
        const bool applied = co_await Profile::ProfileProvider::Instance().ApplyLeaderBoard();
        if (applied && IsCurrent()) {
            Root().ChangeState(UiScreens::Received);
            ReceivedWindow().ShowLeaderBoardReward(openMainMenu);
            co_return true;
        }
    }
    // The player went elsewhere while a reward call ran: nothing opens over that screen.
    co_return !IsCurrent();
}

engine::Task<> UiScreenMainMenu::OnVipClick() {
    // Without running VIP time the tap leads to the shop; otherwise it flips the crown, so an
    // equipped one is taken off.
    if (ProjectPrefsV2::Player::Vip7ExpirationSeconds() <= 0) {
        Root().ChangeState(UiScreens::Shop);
    } else {
        co_await Profile::ProfileProvider::Instance().ChangeCrown(!ProjectPrefsV2::Player::IsCrownEquiped());
    }
    SetVipStatus();
}

void UiScreenMainMenu::SetVipStatus() {
    const bool vip = ProjectPrefsV2::Player::Vip7ExpirationSeconds() > 0;
    if (LabelVip) {
        // Expiry is tested first, so a crown still marked as equipped reads unactive once the time
        // is 0.
        const char* key = !vip ? "unactive" : ProjectPrefsV2::Player::IsCrownEquiped() ? "active" : "hidden";
        LabelVip->SetText(LocalizationManager::Localize(key));
    }
    if (ImageVip) {
        const engine::Color colour = vip ? engine::Color::White() : engine::Color(0.5f, 0.5f, 0.5f, 1.f);
        UiSetterUtils::SetColor(*ImageVip, engine::Color32::FromColor(colour));
    }
}

void UiScreenMainMenu::SetBindStatus() {
    if (LabelBindAccountFb) {
        LabelBindAccountFb->SetText(LocalizationManager::Localize(
            engine::sdk::SocialLogin::Instance().IsLoggedIn() ? "binded" : "not_binded"));
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
