/*
 * Offers the fractions the player does not own yet as a row of cards cloned from a template. Show
 * reads once whether a fraction is owned, and that answer decides both the cancel button and
 * whether the cards are free. The old cards are destroyed before new ones are created, since
 * CreateCards only appends to the list.
 */
#include "game/hangar/UiScreenSelectFraction.h"

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/EnumUtilities.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Hangar::SelectFraction::CharacterCardSelectFraction;
using Utils::ProjectPrefsV2;

void UiScreenSelectFraction::Show() {
    const bool haveFraction = ProjectPrefsV2::Character::HaveFraction();
    if (headerText) {
        headerText->SetText(Utils::LocalizationManager::Localize("choose_fraction"));
    }
    // Without a fraction the screen offers no way back.
    if (cancelButton) {
        Utils::UiSetterUtils::SetShow(*cancelButton, haveFraction);
    }
    DestroyOldCards();
    // Runs before the base Show, so the cards are already in place when the screen opens.
    CreateCards(!haveFraction);
    UiScreen::Show();
}

void UiScreenSelectFraction::DestroyOldCards() {
    for (const engine::Ref<CharacterCardSelectFraction>& card : _cards) {
        if (card) {
            engine::Objects::Destroy(card->GetGameObject());
        }
    }
    _cards.clear();
}

int UiScreenSelectFraction::GetPriceByCharacterNumber(bool isFirstCharacter) {
    if (isFirstCharacter) {
        return 0;
    }
    const std::optional<Profile::CharactersSettings>& settings = ProjectPrefsV2::Settings::Characters();
    // Settings that count as loaded but came without the characters' prices read as not loaded.
    if (!ProjectPrefsV2::Settings::IsLoaded() || !settings.has_value()) {
        return PriceWithoutSettings;
    }
    const auto value = [](const std::optional<Profile::Dto::PlayerWalletDto>& price) {
        // A single missing price falls back to the same 1000, even when the other prices are
        // present.
        return price.has_value() ? static_cast<int>(price->value) : PriceWithoutSettings;
    };
    // The number owned selects the price of the next one: with one fraction owned, secondCharacter
    // applies. With four owned the result is 0, but CreateCards then has no card left to put it
    // on.
    switch (ProjectPrefsV2::Character::AllFraction().size()) {
        case 0:
            return value(settings->firstCharacter);
        case 1:
            return value(settings->secondCharacter);
        case 2:
            return value(settings->thirdCharacter);
        case 3:
            return value(settings->fourthCharacter);
        default:
            return 0;
    }
}

void UiScreenSelectFraction::CreateCards(bool isFirstCharacter) {
    if (!defaultCardUpgradeCharacter) {
        return;
    }
    // Computed once, because the price depends on how many fractions are owned and not on which
    // one a card offers.
    const int price = GetPriceByCharacterNumber(isFirstCharacter);
    engine::GameObject& original = defaultCardUpgradeCharacter->GetGameObject();
    engine::Transform* parent = original.GetTransform().Parent();
    for (const Enums::Fraction fraction :
         {Enums::Fraction::Germany, Enums::Fraction::Usa, Enums::Fraction::Ussr, Enums::Fraction::England}) {
        if (ProjectPrefsV2::Character::IsHaveFraction(fraction)) {
            continue;
        }
        engine::GameObject& clone = engine::Objects::Instantiate(original, parent);
        // Named after its fraction, so each card has its own path in the hierarchy.
        clone.SetName(original.Name() + "_" + Enums::ToString(fraction));
        // The template was hidden at the end of the previous run, so a clone made from it needs to
        // be shown.
        Utils::UiSetterUtils::SetShow(clone, true);
        auto* card = clone.GetComponent<CharacterCardSelectFraction>();
        if (card == nullptr) {
            continue;
        }
        _cards.emplace_back(card);
        card->Fill(fraction, price);
    }
    // Hidden last and on every run, so that the template itself does not appear as an extra card.
    Utils::UiSetterUtils::SetShow(original, false);
}

}  // namespace Script::Ui::Screens::HangarUiScreens
