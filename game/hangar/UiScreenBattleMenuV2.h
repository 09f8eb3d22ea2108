#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/Enums.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The battle-mode screen (state BattleMenu): six buttons that store the player's choice of mode in the
// profile mirror, the description and preview of the chosen one, and the chosen button highlighted. The
// modes that the server settings switch off are hidden at every show.
class UiScreenBattleMenuV2 : public UiScreen {
  public:
    // Editor-set.
    engine::Color ColorSelectedButton = engine::Color::White();
    engine::Ref<engine::ui::Image> ImagePreview;
    engine::Ref<engine::ui::Image> ImageRandomBattleButton;
    engine::Ref<engine::ui::Image> ImageOneXOneBattleButton;
    engine::Ref<engine::ui::Image> ImageThreeXThreeBattleButton;
    engine::Ref<engine::ui::Image> ImageEightXEightBattleButton;
    engine::Ref<engine::ui::Image> ImageDeathmatchBattleButton;
    engine::Ref<engine::ui::Image> ImageCaptureFlagBattleButton;
    engine::Ref<Utils::Input::VardleButtonBase> RandomBattleButton;
    engine::Ref<Utils::Input::VardleButtonBase> OneXOneBattleButton;
    engine::Ref<Utils::Input::VardleButtonBase> ThreeXThreeBattleButton;
    engine::Ref<Utils::Input::VardleButtonBase> EightXEightBattleButton;
    engine::Ref<Utils::Input::VardleButtonBase> DeathmatchBattleButton;
    engine::Ref<Utils::Input::VardleButtonBase> CaptureFlagBattleButton;
    engine::Ref<engine::ui::Text> RandomLabel;
    engine::Ref<engine::ui::Text> OneXOneLabel;
    engine::Ref<engine::ui::Text> ThreeXThreeLabel;
    engine::Ref<engine::ui::Text> EightXEightLabel;
    engine::Ref<engine::ui::Text> DeathmatchLabel;
    engine::Ref<engine::ui::Text> CaptureFlagLabel;
    engine::Ref<engine::ui::Text> Description;
    engine::Ref<engine::ui::Text> Header;

    void Show() override;
    // Binds each button (alone) to storing its choice and redrawing the description.
    void SubscribeButtons();
    // Draws the stored choice: its description, its preview and the highlight of its button.
    void ShowDescription();
    // The header and the six button labels.
    void Localize();

    void Awake() override;

  private:
    // One of the six buttons with what it stores and the widgets that show it.
    struct ModeButton {
        Enums::SelectedBattleMode battleButton;
        Enums::MatchMode matchMode;
        Enums::PlayersCount playersCount;
        engine::Ref<Utils::Input::VardleButtonBase>* button;
        engine::Ref<engine::ui::Image>* image;
        engine::Ref<engine::ui::Text>* label;
    };
    // In the order of SelectedBattleMode, Random first.
    std::vector<ModeButton> Buttons();
};

}  // namespace Script::Ui::Screens::HangarUiScreens
