/*
 * Shows the result of the last battle and runs the bonus pick. Show fills the labels, binds the
 * cards and decides which are offered. The free and paid cards call SelectBonus directly; the
 * video card goes through the ad provider and gets there from OnAdWatched after a successful
 * watch. SelectBonus awaits the backend, then hands the win or lose picture to Update, which fills
 * it frame by frame. Nothing here sets _bonusSelected back to false, so one instance of the screen
 * takes one pick.
 */
#include "game/hangar/UIScreenBattleStatistic.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/battle/flow/GameState.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/StringUtils.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/IronSourceProvider.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Managers::GameState;
using Profile::Dto::FightLuckyType;
using Utils::LocalizationManager;
using Utils::ProjectPrefsV2;
using Utils::UiSetterUtils;
using Utils::Input::VardleButtonBase;

namespace {

// Out of 255, so a dimmed card keeps about 59% of its opacity.
constexpr std::uint8_t DimmedCardAlpha = 150;
constexpr std::uint8_t FullCardAlpha = 255;

void SetCaption(const engine::Ref<engine::ui::Text>& label, const char* key) {
    if (label) {
        label->SetText(LocalizationManager::Localize(key));
    }
}

void SetCardShown(const engine::Ref<VardleButtonBase>& card, bool shown) {
    if (card) {
        UiSetterUtils::SetShow(*card, shown);
    }
}

// Changes the Image on the card's own object; a card without one keeps its look.
void SetCardAlpha(VardleButtonBase& card, std::uint8_t alpha) {
    if (auto* image = card.GetGameObject().GetComponent<engine::ui::Image>()) {
        UiSetterUtils::SetAlpha(*image, alpha);
    }
}

}  // namespace

void UIScreenBattleStatistic::Awake() {
    // Captions are set once per instance, while the numbers are filled again at each Show.
    Localize();
}

void UIScreenBattleStatistic::Localize() {
    SetCaption(ScreenHeader, "combat_result");
    SetCaption(LabelKills, "frags");
    SetCaption(LabelDamage, "damage");
    SetCaption(LabelCoins, "coins");
    SetCaption(LabelSelectBonus, "try_multiply_reward");
}

void UIScreenBattleStatistic::Show() {
    // A fill left over from an earlier showing would otherwise run on and overwrite the coins
    // label that FillStatistic is about to set.
    StopFill();
    UiScreen::Show();
    FillStatistic();
    SubscribeButtons();

    const Utils::IronSourceProvider* ads = Utils::IronSourceProvider::Instance();
    // A missing ad provider counts as no ad. The flag chooses between two cards: with an ad ready
    // the video card can be offered, without one the free card.
    const bool ad = ads != nullptr && ads->IsRewardedReady();
    // With no battle the coins count as 0, and every card condition below then fails.
    const int32_t coins = GameState::CurrentBattleInfo ? GameState::CurrentBattleInfo->Coins() : 0;
    const auto& lottery = ProjectPrefsV2::Settings::Lottery();
    // Without lottery settings the cards depend on the battle's coins and the ad alone; the paid
    // card's limits apply only when there are settings.
    if (!ProjectPrefsV2::Settings::IsLoaded() || !lottery.has_value()) {
        SetCardShown(CardFree, coins > 0 && !ad);
        SetCardShown(CardPay, coins > 0);
        SetCardShown(CardVideo, coins > 0 && ad);
        return;
    }
    // Each row decides about its own card, so a card whose type has no row keeps the visibility it
    // had.
    for (const Profile::LotterySettings& row : *lottery) {
        switch (row.type) {
            case FightLuckyType::Ad:
                SetCardShown(CardVideo, row.isEnable && coins > 0 && ad);
                break;
            case FightLuckyType::Pay:
                // The two limits differ at the edge: a balance of exactly 50 is enough, but the
                // battle must have brought more than 50. A balance of 50 with 51 battle coins
                // shows the card; with 50 battle coins it stays hidden.
                SetCardShown(CardPay, row.isEnable &&
                                          ProjectPrefsV2::Wallet::SoftCurrency() >= PaidCardBalance &&
                                          coins > PaidCardBattleCoins);
                break;
            case FightLuckyType::Free:
                SetCardShown(CardFree, row.isEnable && coins > 0 && !ad);
                break;
            default:
                engine::Log::Error("[UIScrenBattleStatistic] Unknown card type {0}",
                                   static_cast<int>(row.type));
                break;
        }
    }
}

void UIScreenBattleStatistic::FillStatistic() {
    const auto& battle = GameState::CurrentBattleInfo;
    // Without a battle the count labels keep their previous texts.
    if (!battle) {
        engine::Log::Error("[UiScreenBattleStatistic] No battle to show.");
        return;
    }
    if (LabelKillsCount) {
        LabelKillsCount->SetText(std::to_string(battle->PlayerFrags()));
    }
    if (LabelDamageCount) {
        // The cast drops any fraction instead of rounding: 349.9 would read 349.
        LabelDamageCount->SetText(std::to_string(static_cast<int64_t>(battle->PlayerDamage())));
    }
    if (LabelCoinsCount) {
        // The label shows TotalCoins, while the card conditions in Show test Coins.
        LabelCoinsCount->SetText(Profile::StringUtils::ToCurrencyString(battle->TotalCoins()));
    }
    // The battle is marked as shown only once its numbers are in the labels. SelectBonus fills
    // them again after the pick, which repeats the mark.
    battle->SetShowResultMode(Enums::MatchResultShow::Showed);
}

void UIScreenBattleStatistic::SubscribeButtons() {
    const engine::Ref<UIScreenBattleStatistic> self(this);
    if (CardFree) {
        // Show binds the cards each time it runs; without clearing, one tap would run a handler
        // for every showing so far.
        CardFree->Clear();
        CardFree->Subscribe([self] {
            if (self) {
                self->SelectBonus(FightLuckyType::Free, false);
            }
        });
    }
    if (CardPay) {
        CardPay->Clear();
        CardPay->Subscribe([self] {
            if (self) {
                self->SelectBonus(FightLuckyType::Pay, false);
            }
        });
    }
    if (CardVideo) {
        CardVideo->Clear();
        CardVideo->Subscribe([self] {
            if (self) {
                self->OnVideoCardClick();
            }
        });
    }
}

void UIScreenBattleStatistic::OnVideoCardClick() {
    // A paid or free pick already took this visit's bonus: an ad now would be watched for nothing.
    if (_bonusSelected) {
        return;
    }
    Utils::IronSourceProvider* ads = Utils::IronSourceProvider::Instance();
    if (ads == nullptr) {
        engine::Log::Warning("[HangarButton] Show ad fail. Adapter is null.");
        // With no provider the card could not lead anywhere, so it is taken away instead of
        // staying tappable.
        SetCardShown(CardVideo, false);
        return;
    }
    engine::Log::Warning("[HangarButton] Click lottery.");
    const engine::Ref<UIScreenBattleStatistic> self(this);
    // The answer arrives later through a callback, so the screen is held by a reference that is
    // tested before use.
    ads->ShowRewarded(
        [self](bool successWatch) {
            if (self) {
                self->OnAdWatched(successWatch);
            }
        },
        AdPlacement);
}

void UIScreenBattleStatistic::OnAdWatched(bool successWatch) {
    if (!successWatch) {
        // An unsuccessful watch removes this card but leaves _bonusSelected false, so another
        // offered card can still be picked.
        SetCardShown(CardVideo, false);
        engine::Log::Warning("[IronSourceCallback] Watch not success.");
        return;
    }
    engine::Log::Warning("[IronSourceCallback] Watch success.");
    // The backend pays the video card only against the network's confirmation of this video.
    const Utils::IronSourceProvider* ads = Utils::IronSourceProvider::Instance();
    SelectBonus(FightLuckyType::Ad, true, ads != nullptr ? ads->LastRewardConfirmation() : std::string());
}

engine::Task<> UIScreenBattleStatistic::SelectBonus(FightLuckyType luckyType, bool isAdShowed,
                                                    std::string adConfirmation) {
    // The pick is taken before the backend answers: a second tap meanwhile sends nothing.
    if (_bonusSelected) {
        co_return;
    }
    // Stays set after a loss as well: the answer changes which picture is shown, not whether the
    // pick is used up.
    _bonusSelected = true;
    const bool won = co_await Profile::ProfileProvider::Instance().EndFightBonusV2(
        GameState::CurrentBattleInfo, luckyType, isAdShowed, std::move(adConfirmation));
    // Runs after the answer so that the labels show the battle's figures as they stand then.
    FillStatistic();
    // All cards are dimmed first and the picked one is restored below, so it ends up as the only
    // bright one.
    for (const engine::Ref<VardleButtonBase>& card : {CardFree, CardPay, CardVideo}) {
        if (card) {
            MakeTransparentAlpha(*card);
        }
    }
    engine::Ref<VardleButtonBase> picked;
    engine::Ref<engine::ui::Image> picture;
    switch (luckyType) {
        case FightLuckyType::Free:
            picked = CardFree;
            picture = won ? WinFree : LoseFree;
            break;
        case FightLuckyType::Pay:
            picked = CardPay;
            picture = won ? WinPay : LosePay;
            break;
        case FightLuckyType::Ad:
            picked = CardVideo;
            picture = won ? WinVideo : LoseVideo;
            break;
        // An unknown type ends here with every card dimmed and no result picture.
        default:
            engine::Log::Error("[UiScreenBattleStatistic] Unknown lucky type {0}",
                               static_cast<int>(luckyType));
            co_return;
    }
    if (picked) {
        RevertTransparentAlpha(*picked);
    }
    if (picture) {
        SmoothFillBonusResult(*picture);
    }
}

void UIScreenBattleStatistic::MakeTransparentAlpha(VardleButtonBase& card) {
    SetCardAlpha(card, DimmedCardAlpha);
}

void UIScreenBattleStatistic::RevertTransparentAlpha(VardleButtonBase& card) {
    SetCardAlpha(card, FullCardAlpha);
}

void UIScreenBattleStatistic::SmoothFillBonusResult(engine::ui::Image& image) {
    UiSetterUtils::SetShow(image.GetGameObject(), true);
    _fill = 0.f;
    // Emptied before the picture is handed to Update, so the animation starts from nothing even if
    // the image was full.
    UiSetterUtils::SetFill(image, 0.f);
    // This assignment starts the animation, as Update does nothing while the reference is null. A
    // picture still filling would be replaced, since one is tracked at a time.
    _filling = &image;
}

void UIScreenBattleStatistic::Update() {
    engine::ui::Image* image = _filling.Get();
    if (image == nullptr) {
        return;
    }
    // Scaled by the frame time, so the duration does not depend on the frame rate: at 60 frames
    // per second each frame adds about 0.0083.
    _fill += engine::Time::DeltaTime() * FillPerSecond;
    // Only the drawn value is clamped. _fill itself must be able to pass 1, because the test below
    // waits for that to end the animation.
    UiSetterUtils::SetFill(*image, std::clamp(_fill, 0.f, 1.f));
    if (_fill > 1.f) {
        if (LabelCoinsCount) {
            LabelCoinsCount->SetText(ProjectPrefsV2::Wallet::SoftCurrencyLastDeltaString());
        }
        // Ends the animation, so the label is rewritten once and not on every later frame.
        StopFill();
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
