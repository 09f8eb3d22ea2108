#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// The earlier game's upgrades shop: the money, the level and price of seven upgrades and a buy button
// for each one the player can afford now. A purchase costs the level times the price multiplier.
class UiPanelUpgrades : public engine::Component {
  public:
    using Button = engine::Ref<Utils::Input::VardleButtonBase>;
    using Label = engine::Ref<engine::ui::Text>;

    Label TextMoney;
    Label TextSpeed;
    Label TextCritical;
    Label TextHealth;
    Label TextShotgun;
    Label TextMachineGun;
    Label TextRifle;
    Label TextBfg;
    Label TextSpeedPrice;
    Label TextHealthPrice;
    Label TextCriticalPrice;
    Label TextShotgunPrice;
    Label TextMachineGunPrice;
    Label TextRiflePrice;
    Label TextBfgPrice;
    Button ButtonSpeed;
    Button ButtonHealth;
    Button ButtonCritical;
    Button ButtonShotgun;
    Button ButtonMachineGun;
    Button ButtonRifle;
    Button ButtonBfg;

    // Redraws every label, shows what can be bought and binds the buy buttons again.
    void RefreshView();

    void BuySpeed();
    void BuyHealth();
    void BuyCritical();
    void BuyShotgun();
    void BuyMachineGun();
    void BuyRifle();
    void BuyBfg();

    int PriceMultiplier() const { return _priceMultiplier; }
    void SetPriceMultiplier(int value) { _priceMultiplier = value; }

  private:
    struct Upgrade {
        const char* name;
        Label* levelLabel;
        Label* priceLabel;
        Button* button;
        int (*level)();
        void (*setLevel)(int);
        float maximum;
        void (UiPanelUpgrades::*buy)();
    };

    std::vector<Upgrade> Upgrades();
    void Buy(const Upgrade& upgrade);
    void BuyNamed(const char* name);

    int _priceMultiplier = 10000;
};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
