/*
 * Draws the talent screen and turns its clicks into backend requests. Show fills the texts, sets
 * the level markers and rebinds the buttons; a click runs Buy or OnClickResetTalents, which await
 * the profile provider and call Redraw when it reports success, so that Show reads the profile
 * values again. Because Show is both the first draw and the refresh, its steps must bear being
 * repeated. The click handlers hold a reference to the screen and test it before acting.
 */
#include "game/hangar/UiScreenTalents.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/hangar/ProfileValues.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/AnalyticsManagers.h"

namespace Script::Ui::Screens::HangarUiScreens {

using AnalyticsManager::AnalyticsManagers;
using Utils::LocalizationManager;
using Utils::ProjectPrefsV2;

void UiScreenTalents::Show() {
    UiScreen::Show();
    if (pointCounter) {
        pointCounter->SetText(fmt::format("{0}: {1}", LocalizationManager::Localize("points"),
                                          ProjectPrefsV2::Wallet::TalentPoints()));
    }
    if (resetTalentsText) {
        // The number is written out here, apart from ResetPrice, so a change of the price has to
        // touch both.
        resetTalentsText->SetText("1500 " + LocalizationManager::Localize("reset"));
    }
    ShowMarkers(grenadeView, ProjectPrefsV2::Character::GrenadeMaxCount());
    ShowMarkers(coinView, ProjectPrefsV2::Character::CoinMultiplier());
    ShowMarkers(healthView, ProjectPrefsV2::Character::AidMaxCount());
    for (int i = 0; i < static_cast<int>(grenadeButton.size()); ++i) {
        BuyGrenadeButton(i);
    }
    for (int i = 0; i < static_cast<int>(coinButton.size()); ++i) {
        BuyCoinButton(i);
    }
    for (int i = 0; i < static_cast<int>(healthButton.size()); ++i) {
        BuyHealthButton(i);
    }
    if (resetTalentsButton) {
        // Show runs again after a purchase or reset, so the earlier handler is dropped first;
        // otherwise one click would start several resets.
        resetTalentsButton->Clear();
        resetTalentsButton->Subscribe([self = engine::Ref<UiScreenTalents>(this)] {
            if (self) {
                self->OnClickResetTalents();
            }
        });
    }
}

void UiScreenTalents::ShowMarkers(const std::vector<engine::Ref<engine::GameObject>>& markers, int level) {
    // Written every time, changed or not: a talent at level 1 shows none, at level 3 the first two.
    for (int i = 0; i < static_cast<int>(markers.size()); ++i) {
        // Empty scene slots are skipped, and a level beyond the row's length simply lights every
        // marker.
        if (markers[i]) {
            markers[i]->SetActive(i < level - 1);
        }
    }
}

// Binds the button and buys nothing itself; the purchase starts with the click.
void UiScreenTalents::BuyGrenadeButton(int index) {
    Bind(Row::Grenade, index);
}

void UiScreenTalents::BuyCoinButton(int index) {
    Bind(Row::Coin, index);
}

void UiScreenTalents::BuyHealthButton(int index) {
    Bind(Row::Health, index);
}

void UiScreenTalents::Bind(Row row, int index) {
    const auto& buttons = row == Row::Grenade ? grenadeButton : row == Row::Coin ? coinButton : healthButton;
    // An index outside the row or an empty slot is ignored, so a partly filled row still binds its
    // other buttons.
    if (index < 0 || index >= static_cast<int>(buttons.size()) || !buttons[index]) {
        return;
    }
    // Without this, each redraw would add a handler and a single click would send the request
    // several times.
    buttons[index]->Clear();
    buttons[index]->Subscribe([self = engine::Ref<UiScreenTalents>(this), row, index] {
        if (self) {
            self->Buy(row, index);
        }
    });
}

void UiScreenTalents::Redraw() {
    // Show refreshes this screen alone; the profile widgets need this call to redraw as well.
    Hangar::MainScreen::ProfileValues::Invalidate();
    Show();
}

engine::Task<> UiScreenTalents::Buy(Row row, int index) {
    const Profile::TalentType type = row == Row::Grenade ? Profile::TalentType::Grenade
                                     : row == Row::Coin  ? Profile::TalentType::CoinMultiplier
                                                         : Profile::TalentType::Aid;
    // Level 1 has no button or marker, hence the offset of 2: button 0 asks for level 2, at which
    // ShowMarkers lights marker 0, since 0 < 2 - 1.
    const bool ok = co_await Profile::ProfileProvider::Instance().TryBuyTalent(type, index + 2);
    if (!ok) {
        co_return;
    }
    Redraw();
    // In the editor the purchase and the redraw have already happened by now; just the analytics
    // event is left out.
    if (engine::Application::IsEditor()) {
        co_return;
    }
    AnalyticsManagers::EventData data;
    const char* eventName = "";
    switch (row) {
        case Row::Grenade:
            eventName = "BuyGrenadeTalent";
            data.Add("playerGrenadeMaxCount", ProjectPrefsV2::Character::GrenadeMaxCount());
            break;
        case Row::Coin:
            eventName = "BuyCoinTalent";
            data.Add("playerCoinMultiplier", ProjectPrefsV2::Character::CoinMultiplier());
            break;
        case Row::Health:
            eventName = "BuyHealthTalent";
            data.Add("playerAidMaxCount", ProjectPrefsV2::Character::AidMaxCount());
            break;
    }
    AnalyticsManagers::AppendPlayerValues(data);
    AnalyticsManagers::SendEvent(eventName, data);
}

engine::Task<> UiScreenTalents::OnClickResetTalents() {
    // The price is only a local gate; the backend performs the reset.
    if (ProjectPrefsV2::Wallet::SoftCurrency() < ResetPrice) {
        // A balance of 1499 ends here without a request, while 1500 passes the gate.
        Redraw();
        co_return;
    }
    const bool ok = co_await Profile::ProfileProvider::Instance().TryResetTalent();
    if (ok) {
        Redraw();
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
