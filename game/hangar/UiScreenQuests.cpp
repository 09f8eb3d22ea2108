/*
 * Builds the daily quest cards from the provider's cache and keeps a countdown to the end of the
 * quest day. Show starts a fill that creates the cards, awaits the remaining seconds and then
 * starts a one-second timer whose ticks update the label and handle the change of day. Show and
 * Hide both advance a visit counter, and each coroutine that touches the timer compares it after
 * its await, so an answer belonging to an earlier visit is dropped. Collecting a reward goes
 * through the provider and then rebuilds the cards from the cache.
 */
#include "game/hangar/UiScreenQuests.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/rx/Streams.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SpriteLoader.h"
#include "game/foundation/UiExtensions.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/ProfileValues.h"
#include "game/profile/QuestsProvider.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Hangar::Quests::QuestCard;
using Meta::QuestsProvider;
using Profile::DailyQuestType;
using Utils::LocalizationManager;
using Utils::UiSetterUtils;

namespace {

std::string RefreshText(int seconds) {
    return LocalizationManager::Localize("quest_refresh_timer") + " " +
           Utils::UiExtensions::SecondsToString(seconds);
}

}  // namespace

float UiScreenQuests::ProgressFill(const Profile::DailyQuestsResponseItem& item) {
    // Guards the division: a target of 0 would otherwise give infinity or NaN. With a target, 3 of
    // 10 fills 0.3 and 12 of 10 is clamped to 1.
    if (item.value <= 0) {
        return 0.f;
    }
    return std::clamp(static_cast<float>(item.progress) / static_cast<float>(item.value), 0.f, 1.f);
}

bool UiScreenQuests::IsFinished(const Profile::DailyQuestsResponseItem& item) {
    return item.value > 0 && item.progress >= item.value;
}

std::string UiScreenQuests::GetTaskSprite(DailyQuestType type) {
    switch (type) {
        case DailyQuestType::Damage:
            return Utils::SpriteLoader::GetQuestDamageSprite();
        case DailyQuestType::Frag:
            return Utils::SpriteLoader::GetQuestFragsSprite();
        case DailyQuestType::Fight:
            return Utils::SpriteLoader::GetQuestBattleSprite();
        default:
            return {};
    }
}

void UiScreenQuests::Show() {
    UiScreen::Show();
    // Must come before FillQuestWindow, which remembers the new number as its own visit.
    ++_visit;
    if (defaultCard) {
        UiSetterUtils::SetShow(defaultCard->GetGameObject(), false);
    }
    if (LabelTimer) {
        UiSetterUtils::SetShow(*LabelTimer, false);
    }
    // The task is not awaited, so Show returns without waiting for the remaining seconds; until
    // they arrive the countdown stays hidden.
    FillQuestWindow();
}

void UiScreenQuests::Hide() {
    // Stopping the timer does not cancel a fill or tick that is already awaiting its answer; the
    // changed number makes those return when they resume.
    ++_visit;
    StopTimer();
    UiScreen::Hide();
}

void UiScreenQuests::StopTimer() {
    _refreshTimerDisposable.Dispose();
}

void UiScreenQuests::DestroyCards() {
    for (const engine::Ref<QuestCard>& card : _cards) {
        if (card) {
            engine::Objects::Destroy(card->GetGameObject());
        }
    }
    _cards.clear();
}

void UiScreenQuests::GenerateCards() {
    DestroyCards();
    _dayEnded = false;
    // Holding the shared pointer keeps this list alive, so its address cannot be reused and Tick
    // can detect a new cache by comparing pointers alone.
    _shownQuests = QuestsProvider::Instance().QuestsCards;
    if (!_shownQuests || !defaultCard) {
        return;
    }
    engine::GameObject& original = defaultCard->GetGameObject();
    engine::Transform* parent = original.GetTransform().Parent();
    int index = 0;
    for (const Profile::DailyQuestsResponseItem& item : *_shownQuests) {
        if (item.type == DailyQuestType::None) {
            continue;
        }
        engine::GameObject& clone = engine::Objects::Instantiate(original, parent);
        // Numbered in list order, so each card has its own path in the hierarchy.
        clone.SetName(original.Name() + std::to_string(index++));
        // The template is hidden while it is being cloned, so each clone has to be shown
        // explicitly.
        UiSetterUtils::SetShow(clone, true);
        auto* card = clone.GetComponent<QuestCard>();
        if (card == nullptr) {
            continue;
        }
        card->FillCard(fmt::format("{0} / {1}", item.progress, item.value), ProgressFill(item),
                       LocalizationManager::Localize(QuestsProvider::GetTaskName(item.type)),
                       GetTaskSprite(item.type), std::to_string(item.reward), IsFinished(item), false,
                       item.id,
                       [self = engine::Ref<UiScreenQuests>(this)](std::string questId) -> engine::Task<> {
                           if (!self) {
                               return engine::Task<>::CompletedTask();
                           }
                           return self->OnPickUp(std::move(questId));
                       });
        _cards.emplace_back(card);
    }
    UiSetterUtils::SetShow(original, false);
}

engine::Task<> UiScreenQuests::FillQuestWindow() {
    const int visit = _visit;
    GenerateCards();
    const int seconds = co_await QuestsProvider::Instance().GetSecondsToEndDay();
    // Hidden (or shown anew) while the answer was awaited: that visit's fill owns the timer.
    if (visit != _visit) {
        co_return;
    }
    if (LabelTimer) {
        UiSetterUtils::SetShow(*LabelTimer, true);
        LabelTimer->SetText(seconds <= 0 ? LocalizationManager::Localize("quest_ended_today")
                                         : RefreshText(seconds));
    }
    // Ends any earlier subscription before the new one replaces it, so that two timers never tick
    // for this screen.
    StopTimer();
    _refreshTimerDisposable = engine::rx::Interval(1.0)
                                  .Subscribe([self = engine::Ref<UiScreenQuests>(this)] {
                                      if (self) {
                                          self->Tick();
                                      }
                                  })
                                  .AddTo(*this);
}

engine::Task<> UiScreenQuests::Tick() {
    const int visit = _visit;
    const int seconds = co_await QuestsProvider::Instance().GetSecondsToEndDay();
    if (visit != _visit) {
        co_return;
    }
    // Reached when the day ended with 1 second left and the timer went on. If the next tick reads
    // 86399, a new day is running, but cards return only after the provider has replaced its list.
    // GenerateCards then resets _dayEnded, and later ticks skip this block.
    if (_dayEnded && seconds > 1) {
        // The day ended under the shown cards: once the next day's quests are in the cache, their cards
        // come and the countdown runs for the new day; until then the ended text stays.
        if (QuestsProvider::Instance().QuestsCards == _shownQuests) {
            co_return;
        }
        GenerateCards();
    }
    if (LabelTimer) {
        LabelTimer->SetText(RefreshText(seconds));
    }
    // Overrides the countdown text just written. At exactly 1 second the cards go but the timer
    // keeps running, so a later tick can pick up the new day; at 0 or below the timer stops as
    // well.
    if (seconds <= 1) {
        if (LabelTimer) {
            LabelTimer->SetText(LocalizationManager::Localize("quest_ended_today"));
        }
        DestroyCards();
        _dayEnded = true;
        if (seconds <= 0) {
            StopTimer();
        }
    }
}

engine::Task<> UiScreenQuests::OnPickUp(std::string questId) {
    // The answer is not consulted: the cards show the cache as the provider left it.
    co_await QuestsProvider::Instance().PickUpDailyQuest(std::move(questId));
    // Destroys and recreates all cards, so the collected quest and its progress are read afresh
    // from the cache.
    GenerateCards();
    Hangar::MainScreen::ProfileValues::Invalidate();
}

}  // namespace Script::Ui::Screens::HangarUiScreens
