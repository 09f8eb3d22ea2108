#pragma once

#include <memory>

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiScreen.h"
#include "game/profile/records/EndFightBonusRequestDto.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The first window of the post-battle chain: the frags, damage and coins of the battle just played and
// a reward lottery of up to three cards (free, paid, and one unlocked by a rewarded video). One pick per
// hangar visit; the backend decides whether it wins, and the picked card's win or lose picture fills
// over two seconds before the coins label shows the change of the balance.
//
// Once a card is picked, the video card's click does nothing: no ad is played for a bonus that can no
// longer be taken.
class UIScreenBattleStatistic : public UiScreen {
  public:
    static constexpr float FillPerSecond = 0.5f;
    static constexpr int PaidCardBalance = 50;
    static constexpr int PaidCardBattleCoins = 50;
    static constexpr const char* AdPlacement = "Lottery";

    // Scene-set.
    engine::Ref<engine::ui::Text> ScreenHeader;
    engine::Ref<engine::ui::Text> LabelKills;
    engine::Ref<engine::ui::Text> LabelDamage;
    engine::Ref<engine::ui::Text> LabelCoins;
    engine::Ref<engine::ui::Text> LabelSelectBonus;
    engine::Ref<engine::ui::Text> LabelKillsCount;
    engine::Ref<engine::ui::Text> LabelDamageCount;
    engine::Ref<engine::ui::Text> LabelCoinsCount;
    engine::Ref<Utils::Input::VardleButtonBase> CardFree;
    engine::Ref<Utils::Input::VardleButtonBase> CardPay;
    engine::Ref<Utils::Input::VardleButtonBase> CardVideo;
    engine::Ref<engine::ui::Image> WinFree;
    engine::Ref<engine::ui::Image> LoseFree;
    engine::Ref<engine::ui::Image> WinPay;
    engine::Ref<engine::ui::Image> LosePay;
    engine::Ref<engine::ui::Image> WinVideo;
    engine::Ref<engine::ui::Image> LoseVideo;

    void Show() override;
    void FillStatistic();
    void SubscribeButtons();
    // `adConfirmation`: the ad network's confirmation of the watched video, for the video card.
    engine::Task<> SelectBonus(Profile::Dto::FightLuckyType luckyType, bool isAdShowed,
                               std::string adConfirmation = {});
    void OnAdWatched(bool successWatch);
    static void MakeTransparentAlpha(Utils::Input::VardleButtonBase& card);
    static void RevertTransparentAlpha(Utils::Input::VardleButtonBase& card);
    void SmoothFillBonusResult(engine::ui::Image& image);

    bool BonusSelected() const { return _bonusSelected; }
    // The fill of the running result picture, or null when none runs.
    const engine::ui::Image* FillingImage() const { return _filling.Get(); }

    void Awake() override;
    void Update() override;

  private:
    void Localize();
    void OnVideoCardClick();
    void StopFill() { _filling = nullptr; }

    bool _bonusSelected = false;
    // The running fill animation (the per-frame step of Update); null when none runs.
    engine::Ref<engine::ui::Image> _filling;
    float _fill = 0.f;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
