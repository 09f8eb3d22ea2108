/*
 * Labels a navigation button by its target state and binds its click to that state change. The
 * label comes first and the binding second within one try block, so a failure while labelling also
 * prevents the binding.
 */
#include "game/hangar/ChangeUiSystemState.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiSystem.h"

namespace Script::Ui::Screens {

std::string ChangeUiSystemState::GetLocalizationKeyByUiScreen(UiScreens state) {
    switch (state) {
        case UiScreens::MainMenu:
            return "return";
        case UiScreens::Talents:
            return "talents";
        case UiScreens::LevelUp:
            return "";
        case UiScreens::Characters:
            return "character";
        case UiScreens::Weapons:
            return "equip";
        case UiScreens::SelectFraction:
            return "";
        case UiScreens::BattleMenu:
            return "battle_btn";
        case UiScreens::LeaderBoard:
            return "leaderboards";
        case UiScreens::Quests:
            return "quests";
        default:
            // Start relies on this exception to stop and log when a state has no entry above.
            throw std::out_of_range("Argument out of range: state = " +
                                    std::to_string(static_cast<int>(state)));
    }
}

void ChangeUiSystemState::Start() {
    try {
        if (applyButtonTextByState) {
            _text = GetGameObject().GetComponentInChildren<engine::ui::Text>();
            if (_text) {
                const std::string key =
                    applyCustomLocale ? customLocale : GetLocalizationKeyByUiScreen(state);
                _text->SetText(Utils::LocalizationManager::Localize(key));
            }
        }
        auto* button = GetComponent<Utils::Input::VardleButtonBase>();
        if (button == nullptr) {
            throw std::logic_error("ChangeUiSystemState needs a VardleButtonBase on its object");
        }
        // The hangar system is looked up at the click, not at the start, so it need not exist when
        // the button starts. The target state is also read at the click, so a later change of the
        // field takes effect.
        button->Subscribe([self = engine::Ref<ChangeUiSystemState>(this)] {
            UiSystem* system = UiSystem::Instance();
            if (self && system != nullptr) {
                system->ChangeState(self->state);
            }
        });
    } catch (const std::exception& error) {
        engine::Log::Error("[ChangeUiSystemState] {0}; object = {1}", error.what(), GetGameObject().Name());
    }
}

}  // namespace Script::Ui::Screens
