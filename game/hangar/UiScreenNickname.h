#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The name change: the first one is free, every later one costs ChangePrice soft currency. The name is
// checked here (not equal to the current one, 3 to 12 characters, the money) before the backend is asked.
class UiScreenNickname : public UiScreen {
  public:
    static constexpr int ChangePrice = 1000;
    static constexpr std::size_t MinLength = 3;
    static constexpr std::size_t MaxLength = 12;

    // Scene-set; the back button and its label may be unset.
    engine::Ref<engine::ui::Text> LabelMessage;
    engine::Ref<engine::ui::Text> LabelError;
    engine::Ref<engine::ui::Text> LabelBackButton;
    engine::Ref<engine::ui::Text> LabelChangeButton;
    engine::Ref<engine::ui::InputField> InputField;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonBack;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonChange;
    engine::Ref<engine::ui::Image> ImageChangeCoin;

    void Show() override;
    void Localize();
    void SubscribeButtons();
    void InitButton();
    void OnInputFieldChanged(const std::string& value);

    // Upper case of the Latin and Cyrillic letters; other characters stay as they are.
    static std::string ToUpper(const std::string& text);
    // In characters (UTF-8 code points).
    static std::size_t Length(const std::string& text);

    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> OnClickChange();
    void ShowError(const std::string& key);

    int _inputListener = -1;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
