/*
 * Decides from the player's total battles whether a currency offer is due, and shows the matching
 * panel. NeedShowAnyOffer is the check that also respects the stored battle count of the last
 * offer; Show stores that count, so the same count does not qualify twice.
 */
#include "game/hangar/UiScreenOffer.h"

#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/services/AnalyticsManagers.h"

namespace Script::Ui::Screens::HangarUiScreens {

using AnalyticsManager::AnalyticsManagers;
using Utils::ProjectPrefsV2;

bool UiScreenOffer::IsSoftCurrencyOfferDue(int n) {
    if (n == 5 || n == 9 || n == 10) {
        return true;
    }
    // The lower bound keeps 0, which is divisible by everything, from counting as due. From there
    // on the hits are 25, 26, 50, 52, 75, 78 and so on.
    return n >= 11 && (n % 25 == 0 || n % 26 == 0);
}

bool UiScreenOffer::IsHardCurrencyOfferDue(int n) {
    if (n == 20 || n == 21 || n == 22) {
        return true;
    }
    // Later hits are 38, 39, 76, 78 and so on; 78 is also on the soft schedule, where 26 * 3 = 78.
    return n >= 23 && (n % 38 == 0 || n % 39 == 0);
}

bool UiScreenOffer::NeedShowSoftCurrencyOffer() {
    return IsSoftCurrencyOfferDue(ProjectPrefsV2::Player::TotalBattles());
}

bool UiScreenOffer::NeedShowHardCurrencyOffer() {
    return IsHardCurrencyOfferDue(ProjectPrefsV2::Player::TotalBattles());
}

bool UiScreenOffer::NeedShowAnyOffer() {
    if (Utils::ProjectPrefs::PlayerHaveOfferAtBattles() == ProjectPrefsV2::Player::TotalBattles()) {
        return false;
    }
    return NeedShowSoftCurrencyOffer() || NeedShowHardCurrencyOffer();
}

void UiScreenOffer::Show() {
    UiScreen::Show();
    // Storing the count first does not disturb the choice below, because the two currency checks
    // look only at the schedules and not at this record.
    Utils::ProjectPrefs::SetPlayerHaveOfferAtBattles(ProjectPrefsV2::Player::TotalBattles());
    const bool soft = NeedShowSoftCurrencyOffer();
    if (softCurrencyOffer) {
        Utils::UiSetterUtils::SetShow(*softCurrencyOffer, soft);
    }
    // One panel at most: the soft one wins.
    if (hardCurrencyOffer) {
        Utils::UiSetterUtils::SetShow(*hardCurrencyOffer, soft ? false : NeedShowHardCurrencyOffer());
    }
    for (const engine::Ref<engine::ui::Text>& label : buttonWithTextReceive) {
        if (label) {
            label->SetText(Utils::LocalizationManager::Localize("receive"));
        }
    }
    AnalyticsManagers::EventData data;
    data.Add("playerCoinMultiplier", ProjectPrefsV2::Character::CoinMultiplier());
    AnalyticsManagers::AppendPlayerValues(data);
    // The event follows the panel's real state, so an unset soft panel is reported as the talent
    // points offer even when the soft one was due.
    const bool softShown = softCurrencyOffer && softCurrencyOffer->ActiveSelf();
    AnalyticsManagers::SendEvent(softShown ? "ShowOfferCoins" : "ShowOfferTalentPoints", data);
}

}  // namespace Script::Ui::Screens::HangarUiScreens
