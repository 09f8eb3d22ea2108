/*
 * Draws one card of the soldier level list and handles the click on it. Fill compares the card's
 * id with the highest bought level and binds OnClick with the id and price; OnClick applies the
 * local gates, awaits the backend and ends in Redraw, which enters the Characters state again.
 */
#include "game/hangar/equipment/CharacterCardUpgradeCharacter.h"

#include <string>

#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/SpriteLoader.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/AnalyticsManagers.h"

namespace Script::Ui::Hangar::Equipment {

using Utils::ProjectPrefsV2;
using Utils::UiSetterUtils;

void CharacterCardUpgradeCharacter::Fill(int id) {
    using Character = ProjectPrefsV2::Character;
    const int price = Utils::ProjectPrefs::GetCharacterPrice(id);
    const int maxLevel = Character::MaxLevel();
    if (LabelPrice) {
        LabelPrice->SetText(std::to_string(price));
        UiSetterUtils::SetShow(*LabelPrice, id > maxLevel);
    }
    if (ImageSelected) {
        UiSetterUtils::SetShow(*ImageSelected, id == Character::Level());
    }
    if (ImageLock) {
        // With a highest level of 2, cards 0 to 2 show no price or lock, card 3 shows its price,
        // and cards from 4 on show both price and lock.
        UiSetterUtils::SetShow(*ImageLock, id > maxLevel + 1);
    }
    if (ImageCurrency) {
        UiSetterUtils::SetShow(*ImageCurrency, id > maxLevel);
    }
    if (ImageCharacter) {
        Utils::SpriteLoader::LoadSprite(*ImageCharacter, Utils::SpriteLoader::GetCharacterSpritePathByLevel(
                                                             Character::Fraction(), id, maxLevel));
    }
    if (ButtonSelect) {
        // Fill can run again on the same card, so the old handler, which carries the earlier id
        // and price, has to go first.
        ButtonSelect->Clear();
        ButtonSelect->Subscribe([self = engine::Ref<CharacterCardUpgradeCharacter>(this), id, price] {
            if (self) {
                self->OnClick(id, price);
            }
        });
    }
}

engine::Task<> CharacterCardUpgradeCharacter::OnClick(int id, int price) {
    // The card may be destroyed while the request runs; this reference is what tells so after the
    // await, before members are used again.
    const engine::Ref<CharacterCardUpgradeCharacter> self(this);
    // Read anew at the click, as the level may have changed since Fill.
    const int maxLevel = ProjectPrefsV2::Character::MaxLevel();
    if (id > maxLevel + 1) {
        co_return;
    }
    // The price counts just for a level not yet bought; an owned one goes straight on to the
    // request.
    if (id > maxLevel && price >= ProjectPrefsV2::Wallet::SoftCurrency()) {
        Redraw();
        co_return;
    }
    const bool bought = co_await Profile::ProfileProvider::Instance().BuyCharacterLevel(id);
    if (!self) {
        co_return;
    }
    if (bought) {
        AnalyticsManager::AnalyticsManagers::EventData data;
        data.Add("characterLevel", ProjectPrefsV2::Character::MaxLevel());
        AnalyticsManager::AnalyticsManagers::AppendPlayerValues(data);
        AnalyticsManager::AnalyticsManagers::SendEvent("BuyCharacter", data);
    }
    Redraw();
}

void CharacterCardUpgradeCharacter::Redraw() {
    // Called here too because TryChangeState does nothing without a live root.
    MainScreen::ProfileValues::Invalidate();
    Screens::UiSystem::TryChangeState(Screens::UiScreens::Characters);
}

}  // namespace Script::Ui::Hangar::Equipment
