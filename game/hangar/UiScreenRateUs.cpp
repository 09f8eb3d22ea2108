/*
 * Asks the player to rate the application and pays a reward for it. Show fills the texts, records
 * the version and binds the button; a press runs OnRate, which awaits the provider and continues
 * to OnClickRate only on success. A failed request changes nothing in the window, so the button
 * can be pressed again.
 */
#include "game/hangar/UiScreenRateUs.h"

#include <fmt/format.h>

#include "engine/async/Delay.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/ProjectConstants.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/ProfileValues.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/AnalyticsManagers.h"

namespace Script::Ui::Screens::HangarUiScreens {

using AnalyticsManager::AnalyticsManagers;
using Utils::LocalizationManager;

void UiScreenRateUs::Show() {
    if (messageText) {
        messageText->SetText(LocalizationManager::Localize("having_fun"));
    }
    if (messageText1) {
        messageText1->SetText(LocalizationManager::Localize("please_rate_us"));
    }
    if (buttonRateText) {
        buttonRateText->SetText(LocalizationManager::Localize("rate"));
    }
    UiScreen::Show();
    // The version is recorded on showing, not on rating, so closing the window without rating
    // counts as well.
    Utils::ProjectPrefs::SetRatedVersion(engine::Application::Version());
    if (buttonRate) {
        buttonRate->Clear();
        buttonRate->Subscribe([self = engine::Ref<UiScreenRateUs>(this)] {
            if (self) {
                self->OnRate();
            }
        });
    }
    AnalyticsManagers::SendPlayerEvent("ShowRateUs");
}

engine::Task<> UiScreenRateUs::OnRate() {
    const bool ok = co_await Profile::ProfileProvider::Instance().RateUs();
    if (ok) {
        // The reward is not part of the provider's answer; it is read from the wallet's last
        // change once the request has succeeded.
        OnClickRate(Utils::ProjectPrefsV2::Wallet::SoftCurrencyLastDelta());
    }
}

engine::Task<> UiScreenRateUs::OnClickRate(int rateReward) {
    if (buttonRate) {
        // Hidden before the delay starts, so the reward cannot be claimed a second time while the
        // window waits.
        Utils::UiSetterUtils::SetShow(buttonRate->GetGameObject(), false);
    }
    // The second label is preferred and the first one is the fallback; with neither set, the store
    // page still opens.
    engine::ui::Text* message = messageText1 ? messageText1.Get() : messageText.Get();
    if (message != nullptr) {
        message->SetText(fmt::format("{0} {1} {2}", LocalizationManager::Localize("received"), rateReward,
                                     LocalizationManager::Localize("coins")));
    }
    Hangar::MainScreen::ProfileValues::Invalidate();
    // A member coroutine of the window: when the window is destroyed meanwhile, the rest never runs.
    co_await engine::Delay(StorePageDelayMilliseconds);
    engine::Application::OpenURL(Utils::ProjectConstants::GetStoreLink());
    AnalyticsManagers::SendPlayerEvent("ClickRateUs");
}

}  // namespace Script::Ui::Screens::HangarUiScreens
