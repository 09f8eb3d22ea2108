/*
 * Fill stores a fraction with its price, draws both into whichever scene references are set and
 * binds the button to OnBuy. A tap compares the soft currency with the stored price, awaits the
 * creation of the character, and only then redraws the profile widgets and goes back to the main
 * menu.
 */
#include "game/hangar/CharacterCardSelectFraction.h"

#include "engine/core/GameObject.h"
#include "game/foundation/SpriteLoader.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiScreenShopV2.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/AnalyticsManagers.h"

namespace Script::Ui::Hangar::SelectFraction {

void CharacterCardSelectFraction::Fill(Enums::Fraction fraction, int price) {
    _fraction = fraction;
    _price = price;
    if (image) {
        Utils::SpriteLoader::LoadSprite(*image, Utils::SpriteLoader::GetCharacterSpritePath(fraction, 0));
    }
    if (priceText) {
        // A price of 0 or below hides the label; its text is written all the same.
        Utils::UiSetterUtils::SetShow(*priceText, price > 0);
        priceText->SetText(std::to_string(price));
    }
    if (button) {
        // Earlier handlers go first, so a card filled twice still buys once per tap.
        button->Clear();
        button->Subscribe([self = engine::Ref<CharacterCardSelectFraction>(this)] {
            if (self) {
                self->OnBuy();
            }
        });
    }
}

engine::Task<> CharacterCardSelectFraction::OnBuy() {
    if (!Screens::HangarUiScreens::UiScreenShopV2::IsEnoughSoft(_price)) {
        co_return;
    }
    // Everything after this await is a static call, so the rest does not depend on the card still
    // being there.
    co_await Profile::ProfileProvider::Instance().CreateCharacter(_fraction);
    // The operation gives no answer: the card redraws and returns in every case; a refused purchase
    // leaves the mirror without the new fraction.
    MainScreen::ProfileValues::Invalidate();
    Screens::UiSystem::TryChangeState(Screens::UiScreens::MainMenu);
    AnalyticsManager::AnalyticsManagers::SendPlayerEvent("SelectFraction");
}

}  // namespace Script::Ui::Hangar::SelectFraction
