/*
 * Fills and opens a window announcing a reward. ShowReceived does the shared work of setting
 * texts, icon, amount and button, and activates the object; the other methods call it first and
 * then replace the general description with their own. Because they write after it, their order
 * matters: a description set earlier would be overwritten.
 */
#include "game/hangar/UiScreenReceived.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SpriteLoader.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Utils::LocalizationManager;
using Utils::ProjectPrefsV2;

void UiScreenReceived::ShowReceived(Action onClose, int softCurrency, int talentPoints) {
    if (LabelDescription) {
        LabelDescription->SetText(LocalizationManager::Localize("received"));
    }
    if (LabelButtonOk) {
        LabelButtonOk->SetText(LocalizationManager::Localize("continue"));
    }
    // Only one currency is shown: 100 coins with 5 points reads " x 100", and the points are not
    // mentioned.
    if (softCurrency > 0) {
        if (ImageReceived) {
            Utils::SpriteLoader::LoadSprite(*ImageReceived, Utils::SpriteLoader::GetCoinSprite());
        }
        if (LabelCount) {
            LabelCount->SetText(" x " + std::to_string(softCurrency));
        }
    } else if (talentPoints > 0) {
        if (ImageReceived) {
            Utils::SpriteLoader::LoadSprite(*ImageReceived, Utils::SpriteLoader::GetPointSprite());
        }
        if (LabelCount) {
            LabelCount->SetText(" x " + std::to_string(talentPoints));
        }
    }
    if (ButtonOk) {
        // Drops the handler of the previous opening, so an old onClose does not run along with the
        // new one.
        ButtonOk->Clear();
        ButtonOk->Subscribe([self = engine::Ref<UiScreenReceived>(this), onClose = std::move(onClose)] {
            if (onClose) {
                onClose();
            }
            // Checked after the callback, because onClose may itself have destroyed or hidden the
            // window.
            if (self && self->GetGameObject().ActiveSelf()) {
                self->GetGameObject().SetActive(false);
            }
        });
    }
    if (!GetGameObject().ActiveSelf()) {
        GetGameObject().SetActive(true);
    }
}

void UiScreenReceived::ShowDailyGift(Action onClose) {
    // Both amounts are read from the wallet's last changes at the time of this call, so the caller
    // passes none.
    ShowReceived(std::move(onClose), ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(),
                 ProjectPrefsV2::Wallet::TalentPointsLastDelta());
    if (LabelDescription) {
        // Gives two lines: the prize sentence with a full stop, then the reward level before the
        // localized words, such as 3 for level 3.
        LabelDescription->SetText(fmt::format(
            "{0}.\r\n{1} {2}", LocalizationManager::Localize("daily_prize_received"),
            ProjectPrefsV2::Quests::DailyRewardLevel(), LocalizationManager::Localize("days_in_game_row")));
    }
}

void UiScreenReceived::ShowLeaderBoardReward(Action onClose) {
    ShowReceived(std::move(onClose), ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(),
                 ProjectPrefsV2::Wallet::TalentPointsLastDelta());
    if (LabelDescription) {
        LabelDescription->SetText(LocalizationManager::Localize("reward_for_win_in_top"));
    }
}

void UiScreenReceived::ShowQuestReward(int reward, Action onClose) {
    // The zero for talent points means that a reward of 0 leaves the icon and count untouched.
    ShowReceived(std::move(onClose), reward, 0);
    if (LabelDescription) {
        LabelDescription->SetText(LocalizationManager::Localize("quest_reward_received"));
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
