#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/hangar/UiScreens.h"

namespace Script::Ui::Screens {

// A navigation button: at its start it writes its localized label and binds its click to a change of
// the hangar's state. Placed on an object with a VardleButtonBase.
class ChangeUiSystemState : public engine::Component {
  public:
    // Editor-set.
    UiScreens state = UiScreens::MainMenu;
    bool applyButtonTextByState = true;
    bool applyCustomLocale = false;
    std::string customLocale;

    // The label key of a state; throws std::out_of_range naming the argument "state" for a state that
    // has no label.
    static std::string GetLocalizationKeyByUiScreen(UiScreens state);

    // Any failure here is logged with the button's object, and the button stays without a click handler.
    void Start() override;

  private:
    engine::Ref<engine::ui::Text> _text;
};

}  // namespace Script::Ui::Screens
