/*
 * Draws and sells seven upgrades through one table, so that all of them share the same price and
 * limit rules. RefreshView reads money and levels from LocalPlayerProfile, updates the labels and
 * binds each button to its Buy method. That method finds its row by name and hands it to Buy,
 * which checks the purchase again, writes the profile and redraws.
 */
#include "game/legacy/UiPanelUpgrades.h"

#include <cstring>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/legacy/LocalPlayerProfile.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

using Player::LocalPlayerProfile;

// Built anew on each call; the rows point at this panel's own fields, so they must not outlive it.
// The names double as lookup keys for BuyNamed and as text in the warnings.
std::vector<UiPanelUpgrades::Upgrade> UiPanelUpgrades::Upgrades() {
    using P = LocalPlayerProfile;
    return {
        {"speed", &TextSpeed, &TextSpeedPrice, &ButtonSpeed, &P::SpeedLevel, &P::SetSpeedLevel,
         P::MaxSpeedLevel, &UiPanelUpgrades::BuySpeed},
        {"health", &TextHealth, &TextHealthPrice, &ButtonHealth, &P::HealthLevel, &P::SetHealthLevel,
         P::MaxHealthLevel, &UiPanelUpgrades::BuyHealth},
        {"critical", &TextCritical, &TextCriticalPrice, &ButtonCritical, &P::CriticalLevel,
         &P::SetCriticalLevel, P::MaxCriticalLevel, &UiPanelUpgrades::BuyCritical},
        {"shotgun", &TextShotgun, &TextShotgunPrice, &ButtonShotgun, &P::ShotgunLevel, &P::SetShotgunLevel,
         P::MaxShotgunLevel, &UiPanelUpgrades::BuyShotgun},
        {"machine gun", &TextMachineGun, &TextMachineGunPrice, &ButtonMachineGun, &P::MachineGunLevel,
         &P::SetMachineGunLevel, P::MaxMachineGunLevel, &UiPanelUpgrades::BuyMachineGun},
        {"rifle", &TextRifle, &TextRiflePrice, &ButtonRifle, &P::RifleLevel, &P::SetRifleLevel,
         P::MaxRifleLevel, &UiPanelUpgrades::BuyRifle},
        {"bfg", &TextBfg, &TextBfgPrice, &ButtonBfg, &P::BfgLevel, &P::SetBfgLevel, P::MaxBfgLevel,
         &UiPanelUpgrades::BuyBfg},
    };
}

void UiPanelUpgrades::RefreshView() {
    const int money = LocalPlayerProfile::Money();
    if (TextMoney) {
        TextMoney->SetText(fmt::format("{}", money));
    }
    for (const Upgrade& upgrade : Upgrades()) {
        const int level = upgrade.level();
        // The current level sets the price of the next one: at the default multiplier of 10000,
        // going from level 2 to 3 costs 20000. Buy repeats this formula, and the two must stay
        // equal or the label would show a wrong price.
        const int price = level * _priceMultiplier;
        const bool canBuy = upgrade.maximum > static_cast<float>(level) && money >= price;
        if (*upgrade.levelLabel) {
            (*upgrade.levelLabel)->SetText(fmt::format("{}/{}", level, upgrade.maximum));
        }
        if (*upgrade.priceLabel) {
            (*upgrade.priceLabel)->SetText(fmt::format("{}", price));
            (*upgrade.priceLabel)->GetGameObject().SetActive(canBuy);
        }
        if (Button& button = *upgrade.button) {
            button->Show(canBuy);
            // Each refresh binds again, so the old handler has to go first; otherwise one press
            // would buy several times after a few refreshes.
            button->Clear();
            // Only the method pointer is copied out of the row, because the table is gone by the
            // time the button is pressed.
            button->Subscribe([self = engine::Ref<UiPanelUpgrades>(this), buy = upgrade.buy] {
                if (self) {
                    (self.Get()->*buy)();
                }
            });
        }
    }
}

void UiPanelUpgrades::Buy(const Upgrade& upgrade) {
    const int level = upgrade.level();
    const int price = level * _priceMultiplier;
    const int money = LocalPlayerProfile::Money();
    // A button may still be pressed in the frame it hides, or be shown by a scene: the purchase itself
    // decides, so money never goes below zero and no level passes its maximum.
    if (static_cast<float>(level) >= upgrade.maximum) {
        engine::Log::Warning("[UiPanelUpgrades] The {} upgrade is already at its maximum level {}",
                             upgrade.name, level);
    } else if (money < price) {
        engine::Log::Warning("[UiPanelUpgrades] Not enough money for the {} upgrade: price {}, money {}",
                             upgrade.name, price, money);
    } else {
        LocalPlayerProfile::SetMoney(money - price);
        upgrade.setLevel(level + 1);
    }
    // Runs after a refusal too, which brings a button that should not have been pressable back in
    // line with the profile.
    RefreshView();
}

// An unknown name does nothing and logs nothing, so a row's name and the string in its Buy method
// must match exactly.
void UiPanelUpgrades::BuyNamed(const char* name) {
    for (const Upgrade& upgrade : Upgrades()) {
        if (std::strcmp(upgrade.name, name) == 0) {
            Buy(upgrade);
            return;
        }
    }
}

void UiPanelUpgrades::BuySpeed() {
    BuyNamed("speed");
}
void UiPanelUpgrades::BuyHealth() {
    BuyNamed("health");
}
void UiPanelUpgrades::BuyCritical() {
    BuyNamed("critical");
}
void UiPanelUpgrades::BuyShotgun() {
    BuyNamed("shotgun");
}
void UiPanelUpgrades::BuyMachineGun() {
    BuyNamed("machine gun");
}
void UiPanelUpgrades::BuyRifle() {
    BuyNamed("rifle");
}
void UiPanelUpgrades::BuyBfg() {
    BuyNamed("bfg");
}

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
