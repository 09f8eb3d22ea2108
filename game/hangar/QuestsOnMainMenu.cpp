/*
 * Rebuilds the contracts block from the cached quests and handles collecting from it. Show
 * destroys the earlier rows, clones the template for each usable quest and gives every clone a
 * callback holding its own copy of the quest. That callback runs Collect, which awaits the pick-up
 * and then changes the screen.
 */
#include "game/hangar/QuestsOnMainMenu.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/UiScreenQuests.h"
#include "game/hangar/UiScreenReceived.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/QuestsProvider.h"

namespace Script::Ui::Hangar::MainScreen {

using Meta::QuestsProvider;
using Screens::UiScreens;
using Screens::UiSystem;
using Utils::LocalizationManager;
using Utils::UiSetterUtils;

void QuestsOnMainMenu::Show() {
    if (headerName) {
        headerName->SetText(LocalizationManager::Localize("contracts"));
    }
    if (defaultQuest) {
        // The template itself stays hidden; only its clones are switched on.
        UiSetterUtils::SetShow(defaultQuest->GetGameObject(), false);
    }
    for (const engine::Ref<UiMainMenuQuestDefault>& row : _quests) {
        if (row) {
            engine::Objects::Destroy(row->GetGameObject());
        }
    }
    // Emptied before the early returns below, so Rows() holds no destroyed row even when nothing
    // is rebuilt.
    _quests.clear();

    const auto quests = QuestsProvider::Instance().QuestsCards;
    // A missing cache hides the whole block, while a cached but empty list leaves it shown with
    // just the header.
    if (!quests) {
        UiSetterUtils::SetShow(GetGameObject(), false);
        return;
    }
    UiSetterUtils::SetShow(GetGameObject(), true);
    if (!defaultQuest) {
        return;
    }
    engine::GameObject& original = defaultQuest->GetGameObject();
    engine::Transform* parent = original.GetTransform().Parent();
    for (const Profile::DailyQuestsResponseItem& item : *quests) {
        // Counts the rows built, not the quests read, so a skipped quest does not use up a place.
        if (static_cast<int>(_quests.size()) >= MaxRows) {
            break;
        }
        if (item.type == Profile::DailyQuestType::None) {
            continue;
        }
        engine::GameObject& clone = engine::Objects::Instantiate(original, parent);
        // The row's index is added to the template's name: 0 for the first clone, 1 for the
        // second.
        clone.SetName(original.Name() + std::to_string(_quests.size()));
        UiSetterUtils::SetShow(clone, true);
        auto* row = clone.GetComponent<UiMainMenuQuestDefault>();
        if (row == nullptr) {
            continue;
        }
        row->Fill(LocalizationManager::Localize(QuestsProvider::GetTaskName(item.type)),
                  fmt::format("{0} / {1}", item.progress, item.value),
                  Screens::HangarUiScreens::UiScreenQuests::ProgressFill(item),
                  [self = engine::Ref<QuestsOnMainMenu>(this), item] {
                      if (self) {
                          self->Collect(item);
                      }
                  });
        _quests.emplace_back(row);
    }
}

// The quest is taken by value: its id and reward are needed across the await, when the row that
// held the callback may be gone.
engine::Task<> QuestsOnMainMenu::Collect(Profile::DailyQuestsResponseItem item) {
    const bool ok = co_await QuestsProvider::Instance().PickUpDailyQuest(item.id);
    // Looked up after the await, because the hangar may have been left in the meantime; there is
    // then no screen to change.
    UiSystem* system = UiSystem::Instance();
    if (system == nullptr) {
        co_return;
    }
    if (!ok) {
        system->ChangeState(UiScreens::MainMenu);
        co_return;
    }
    // The received screen is opened first and filled afterwards; the callback given to it leads
    // back to the main menu.
    system->ChangeState(UiScreens::Received);
    if (auto* received = system->GetScreen<Screens::HangarUiScreens::UiScreenReceived>()) {
        received->ShowQuestReward(item.reward, [] { UiSystem::TryChangeState(UiScreens::MainMenu); });
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
