/*
 * Builds the hangar scene in code: a canvas root with one child object per screen, and the
 * widgets, labels and buttons each screen's component refers to. Small helpers make the recurring
 * pieces, and one build function per screen fills it and stores references to the pieces in the
 * component's fields. Lists of cards and quests are given as a single template object whose
 * builder is kept, so that clones can be filled the same way. BuildHangarScene fixes the order of
 * the screens, which decides both which lies on top and which is found first for a state. Only the
 * scene's registration is visible outside; the building happens when the registered function is
 * called.
 */
#include "game/content/Hangar.h"
#include "game/content/HangarMainMenu.h"
#include "game/content/HangarPreview.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/sdk/InAppStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/LobbyManager.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/UiBox.h"
#include "game/data/catalogue/AidStorage.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/MatchModeExtensions.h"
#include "game/foundation/SpriteLoader.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/BattleButtonV2.h"
#include "game/hangar/BattleModeToUi.h"
#include "game/hangar/BuyNewCharacterButton.h"
#include "game/hangar/ChangeCharacterButton.h"
#include "game/hangar/ChangeUiSystemState.h"
#include "game/hangar/HardCurrencyToUi.h"
#include "game/hangar/LevelExperienceProgressToUi.h"
#include "game/hangar/LevelToUi.h"
#include "game/hangar/MainMenuShowAdForCurrency.h"
#include "game/hangar/NameToUi.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/QuestsOnMainMenu.h"
#include "game/hangar/SoftCurrencyToUi.h"
#include "game/hangar/TalentsPointNotificatorToUi.h"
#include "game/hangar/UiScreen.h"
#include "game/hangar/UiScreenBattleMenuV2.h"
#include "game/hangar/UiScreenLeaderBoard.h"
#include "game/hangar/UiScreenLevelUp.h"
#include "game/hangar/UiScreenMainMenu.h"
#include "game/hangar/UiScreenNickname.h"
#include "game/hangar/UiScreenOffer.h"
#include "game/hangar/UiScreenQuests.h"
#include "game/hangar/UiScreenRateUs.h"
#include "game/hangar/UiScreenReceived.h"
#include "game/hangar/UiScreenSelectFraction.h"
#include "game/hangar/UiScreenShopV2.h"
#include "game/hangar/UiScreenTalents.h"
#include "game/hangar/UiSystem.h"
#include "game/hangar/equipment/FirstVersionScreens.h"
#include "game/hangar/equipment/UiScreenWeaponsV2.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/services/InApProducts.h"
#include "game/services/OnPurchaseResultExecutor.h"

namespace Script::Content {
namespace {

using engine::GameObject;
using engine::Vector2;
using Ui::Screens::UiScreens;
namespace MainScreen = Ui::Hangar::MainScreen;

// A full-screen screen of the root.
template <class Screen>
Screen& AddScreen(const char* name, GameObject& root, UiScreens state) {
    // The object is created as the last child of the root, so the order of the AddScreen calls is
    // the order of the screens. screenName is assigned only after AddComponent has returned, so
    // code that runs while the component is being added cannot rely on it.
    GameObject& object = GameObject::CreateUi(name, &root.GetTransform());
    object.GetRectTransform()->Stretch();
    auto& screen = object.AddComponent<Screen>();
    screen.screenName = state;
    return screen;
}

// A label that draws one profile value.
template <class Widget>
Widget& AddValueLabel(const char* name, GameObject& parent, Vector2 position) {
    // Positions here count from the parent's top left corner, with y negative downwards, while
    // most other helpers place things from the centre. In a 1920 by 1080 parent the two are
    // related by (960, -540): a centre position of (780, -470) is (1740, -1010) here.
    GameObject& object = Box(name, parent, {0.f, 1.f}, position, {240.f, 60.f});
    object.AddComponent<engine::ui::Text>().SetRaycastTarget(false);
    // The widget goes on the same object as its Text, and after it, so the text is already there
    // when the widget is added.
    return object.AddComponent<Widget>();
}

void BuildHeader(GameObject& header) {
    AddValueLabel<MainScreen::NameToUi>("Name", header, {160.f, -50.f});
    AddValueLabel<MainScreen::LevelToUi>("Level", header, {420.f, -50.f}).withLvlPrefix = true;
    GameObject& progress = Box("LevelProgress", header, {0.f, 1.f}, {420.f, -100.f}, {240.f, 16.f});
    auto& fill = progress.AddComponent<engine::ui::Image>();
    // A filled image draws only a part of itself, which is what lets the bar show progress without
    // changing its size.
    fill.SetType(engine::ui::Image::Type::Filled);
    fill.SetRaycastTarget(false);
    progress.AddComponent<MainScreen::LevelExperienceProgressToUi>();
    AddValueLabel<MainScreen::SoftCurrencyToUi>("SoftCurrency", header, {1400.f, -50.f});
    AddValueLabel<MainScreen::HardCurrencyToUi>("HardCurrency", header, {1680.f, -50.f});
    GameObject& talents = Box("TalentsPoint", header, {0.f, 1.f}, {620.f, -50.f}, {40.f, 40.f});
    talents.AddComponent<engine::ui::Image>().SetRaycastTarget(false);
    talents.AddComponent<MainScreen::TalentsPointNotificatorToUi>();
}

using engine::Ref;
using engine::ui::Text;
using Utils::Input::VardleButtonBase;
namespace HangarScreens = Ui::Screens::HangarUiScreens;

// "Buy" and 2 as "Buy2": the names of objects made in a loop. Appended rather than added, which also keeps
// GCC 12's optimiser from a false overlap warning on `"literal" + std::string`.
std::string Named(const char* prefix, const std::string& suffix) {
    std::string name(prefix);
    name.append(suffix);
    return name;
}

// A text label; names from the backend go into labels made with richText off by their screens.
Text& AddLabel(const char* name, GameObject& parent, Vector2 position, Vector2 size = {320.f, 60.f}) {
    // Centred on the parent's middle plus the given position. The label ignores the pointer, so
    // that when it lies on a button the press goes to the button's image beneath it.
    GameObject& object = Box(name, parent, {0.5f, 0.5f}, position, size);
    Text& label = object.AddComponent<Text>();
    label.SetRaycastTarget(false);
    return label;
}

// A button a finger can press: an image that receives the pointer and the game's button, with its label
// as the child "Text".
VardleButtonBase& AddButton(const char* name, GameObject& parent, Vector2 position,
                            Vector2 size = {260.f, 90.f}) {
    GameObject& object = Box(name, parent, {0.5f, 0.5f}, position, size);
    object.AddComponent<engine::ui::Image>();
    // The label takes the button's full size and must keep the name "Text", because ButtonLabel
    // looks it up by that name.
    AddLabel("Text", object, {0.f, 0.f}, size);
    // Added last, when the image that receives the pointer and the label are both in place.
    // Callers that need another component on the button reach its object through the returned
    // reference.
    return object.AddComponent<VardleButtonBase>();
}

// Works only for buttons that have a direct child "Text" with a Text component, as those from
// AddButton do. Neither the lookup nor the component is checked, so a button assembled by hand
// must not be passed here unless it has that child.
Text& ButtonLabel(VardleButtonBase& button) {
    return *button.GetGameObject().GetTransform().Find("Text")->GetGameObject().GetComponent<Text>();
}

// A navigation button to `state`; the states without a label key take `customKey` (or none).
Ui::Screens::ChangeUiSystemState& AddNavigation(const char* name, GameObject& parent, Vector2 position,
                                                UiScreens state, const char* customKey = nullptr,
                                                Vector2 size = {260.f, 90.f}) {
    VardleButtonBase& button = AddButton(name, parent, position, size);
    auto& navigation = button.GetGameObject().AddComponent<Ui::Screens::ChangeUiSystemState>();
    navigation.state = state;
    // Without a key both custom fields keep their defaults and the label is left to the state.
    // With one, the flag and the key are set together, since the key alone would not say that it
    // is to be used.
    if (customKey != nullptr) {
        navigation.applyCustomLocale = true;
        navigation.customLocale = customKey;
    }
    return navigation;
}

engine::ui::Image& AddFill(const char* name, GameObject& parent, Vector2 position, Vector2 size) {
    GameObject& object = Box(name, parent, {0.5f, 0.5f}, position, size);
    auto& image = object.AddComponent<engine::ui::Image>();
    // The same kind of image serves as a progress bar and as a plain mark or icon, for example
    // under the equipment tabs. It never takes the pointer, so it may lie over a button without
    // blocking it.
    image.SetType(engine::ui::Image::Type::Filled);
    image.SetRaycastTarget(false);
    return image;
}

// A row that lays out the clones of a template placed in it.
GameObject& AddRow(const char* name, GameObject& parent, Vector2 position, Vector2 size, float spacing) {
    GameObject& row = Box(name, parent, {0.5f, 0.5f}, position, size);
    // The layout group places the children itself, which is why templates made for a row can all
    // be given the position (0, 0).
    row.AddComponent<engine::ui::HorizontalLayoutGroup>().SetSpacing(spacing);
    return row;
}

// The object a template's clones are made from: `build` makes its content, on the template and anew on
// every clone.
GameObject& AddTemplate(const char* name, GameObject& parent, Vector2 size, engine::ObjectBuilder build) {
    GameObject& object = Box(name, parent, {0.5f, 0.5f}, {0.f, 0.f}, size);
    // The template is built first and the builder handed over afterwards; the other way round the
    // moved-from builder would be called. Since the object keeps the builder for later clones, it
    // must not capture references to locals of the function that made it.
    build(object);
    object.SetBuilder(std::move(build));
    return object;
}

void BuildQuestsBlock(GameObject& mainMenu) {
    GameObject& blockObject = Box("QuestsBlock", mainMenu, {0.5f, 0.5f}, {-560.f, -80.f}, {720.f, 520.f});
    auto& block = blockObject.AddComponent<MainScreen::QuestsOnMainMenu>();
    block.headerName = AddLabel("Header", blockObject, {0.f, 220.f});
    GameObject& rows = AddRow("Rows", blockObject, {0.f, -20.f}, {720.f, 400.f}, 4.f);
    // The builder captures nothing and reaches the parts only through the object it is given, so
    // each clone gets references to its own labels, bar and button rather than to those of the
    // template.
    GameObject& row = AddTemplate("Quest", rows, {176.f, 400.f}, [](GameObject& object) {
        auto& quest = object.AddComponent<MainScreen::UiMainMenuQuestDefault>();
        quest._labelName = AddLabel("Name", object, {0.f, 150.f}, {176.f, 60.f});
        quest._labelProgress = AddLabel("Progress", object, {0.f, 80.f}, {176.f, 60.f});
        quest._imageProgress = AddFill("ProgressBar", object, {0.f, 20.f}, {160.f, 16.f});
        quest._buttonCollect = AddButton("Collect", object, {0.f, -120.f}, {160.f, 90.f});
    });
    // The block is given the component on the template, not a copy. With a width of 176 and a
    // spacing of 4, four quests take 4 * 176 + 3 * 4 = 716 of the row's 720.
    block.defaultQuest = row.GetComponent<MainScreen::UiMainMenuQuestDefault>();
}

// The battle corner of the main menu: the chosen mode's name over the battle button, and the way to the
// battle-mode screen above them.
void BuildBattleLaunch(GameObject& mainMenu) {
    AddNavigation("ButtonBattleMode", mainMenu, {800.f, -335.f}, UiScreens::BattleMenu, "choose_battle_mode",
                  {220.f, 70.f});
    // This label counts from the top left and the button below from the centre. In a 1920 by 1080
    // menu the button's centre is at (1740, -1010) in the label's terms, so the label sits 75
    // above it in the same column.
    AddValueLabel<MainScreen::BattleModeToUi>("BattleMode", mainMenu, {1740.f, -935.f});
    VardleButtonBase& battle = AddButton("ButtonBattle", mainMenu, {780.f, -470.f}, {260.f, 90.f});
    // The game's press handling comes from the VardleButtonBase that AddButton put on this object;
    // BattleButtonV2 is added beside it on the same object, after it.
    battle.GetGameObject().AddComponent<MainScreen::BattleButtonV2>().localizationKey = "battle_btn";
}

void BuildMainMenu(GameObject& mainMenu) {
    BuildBattleLaunch(mainMenu);
    // Anchored to the top right corner, so the negative x and y both lead inwards, and the button
    // keeps its distance from that corner when the parent's size changes.
    GameObject& adForCurrency =
        Box("ShowAdForCurrency", mainMenu, {1.f, 1.f}, {-160.f, -200.f}, {200.f, 80.f});
    adForCurrency.AddComponent<engine::ui::Image>();
    adForCurrency.AddComponent<MainScreen::MainMenuShowAdForCurrency>();

    AddNavigation("ButtonTalents", mainMenu, {600.f, 300.f}, UiScreens::Talents);
    AddNavigation("ButtonQuests", mainMenu, {600.f, 190.f}, UiScreens::Quests);
    AddNavigation("ButtonLeaderBoard", mainMenu, {600.f, 80.f}, UiScreens::LeaderBoard);
    // Here and at the shop a label key is passed because the state itself has none; the neighbours
    // without a key take their text from the state.
    AddNavigation("ButtonNickname", mainMenu, {600.f, -30.f}, UiScreens::Nickname, "make_change");
    AddNavigation("ButtonShop", mainMenu, {600.f, -140.f}, UiScreens::Shop, "shop");
    AddNavigation("ButtonWeapons", mainMenu, {600.f, -250.f}, UiScreens::Weapons);

    const std::pair<const char*, Enums::Fraction> fractions[] = {
        {"ChangeCharacter_Germany", Enums::Fraction::Germany},
        {"ChangeCharacter_Usa", Enums::Fraction::Usa},
        {"ChangeCharacter_Ussr", Enums::Fraction::Ussr},
        {"ChangeCharacter_England", Enums::Fraction::England}};
    // Each step of 150 leaves a gap of 10 between buttons 140 wide. The four buttons stand at
    // -300, -150, 0 and 150, and x ends at 300, from which the buy button below is placed at 320.
    float x = -300.f;
    for (const auto& [name, fraction] : fractions) {
        VardleButtonBase& button = AddButton(name, mainMenu, {x, 420.f}, {140.f, 90.f});
        ButtonLabel(button).SetText(Enums::ToString(fraction));
        GameObject& object = button.GetGameObject();
        auto& change = object.AddComponent<MainScreen::ChangeCharacterButton>();
        change.fraction = fraction;
        // Both marks are given the same place and size at the lower edge of the button, the second
        // lying over the first. The component gets references to both, so it can tell them apart
        // although they coincide.
        change.selected = AddFill("Selected", object, {0.f, -50.f}, {140.f, 8.f});
        change.deselected = AddFill("Deselected", object, {0.f, -50.f}, {140.f, 8.f});
        x += 150.f;
    }
    // Uses the x left behind by the loop, so adding a fraction to the table moves this button
    // along by itself.
    VardleButtonBase& buyNew = AddButton("BuyNewCharacter", mainMenu, {x + 20.f, 420.f}, {140.f, 90.f});
    ButtonLabel(buyNew).SetText("+");
    buyNew.GetGameObject().AddComponent<MainScreen::BuyNewCharacterButton>();

    // BuildHangarScene later finds the block by its name among the direct children of the main
    // menu, so it has to be made here and under this parent.
    BuildQuestsBlock(mainMenu);
}

void AddBackButton(GameObject& screen) {
    // A centre position of (-760, 440) is near the top left corner, (200, -100) from it on a 1920
    // by 1080 screen. Other screens that need a different way out place their own button at the
    // same spot.
    AddNavigation("ButtonBack", screen, {-760.f, 440.f}, UiScreens::MainMenu);
}

void BuildTalents(HangarScreens::UiScreenTalents& talents) {
    GameObject& screen = talents.GetGameObject();
    AddBackButton(screen);
    talents.pointCounter = AddLabel("PointCounter", screen, {0.f, 420.f});
    // Holds references to the screen's own vectors, so filling a row in the loop below fills the
    // component directly. The table only has to live until this function returns.
    struct RowOf {
        const char* name;
        std::vector<Ref<GameObject>>& markers;
        std::vector<Ref<VardleButtonBase>>& buttons;
    };
    RowOf rows[] = {{"Grenade", talents.grenadeView, talents.grenadeButton},
                    {"Coin", talents.coinView, talents.coinButton},
                    {"Health", talents.healthView, talents.healthButton}};
    // The rows are placed at y 220, 0 and -220. At a height of 200 that leaves 20 between them.
    float y = 220.f;
    for (RowOf& row : rows) {
        // The talent's picture beside its row is art of the scene; no text names it.
        GameObject& rowObject = Box(row.name, screen, {0.5f, 0.5f}, {0.f, y}, {1400.f, 200.f});
        // Four levels above the first, as the backend's talents go.
        for (int i = 0; i < 4; ++i) {
            const std::string index = std::to_string(i);
            // The column follows from the index: x is -300, -40, 220 and 480 for i from 0 to 3.
            // The buy button uses the same formula and so stands under its marker, 100 lower.
            GameObject& marker = Box(Named("Marker", index).c_str(), rowObject, {0.5f, 0.5f},
                                     {-300.f + 260.f * i, 60.f}, {60.f, 30.f});
            marker.AddComponent<engine::ui::Image>().SetRaycastTarget(false);
            row.markers.emplace_back(marker);
            VardleButtonBase& buy =
                AddButton(Named("Buy", index).c_str(), rowObject, {-300.f + 260.f * i, -40.f}, {220.f, 90.f});
            // The first level needs no button, so index 0 stands for level 2: the labels run from
            // "+2" to "+5".
            ButtonLabel(buy).SetText(Named("+", std::to_string(i + 2)));
            // Markers and buttons are appended in the same pass, so entry i of both vectors
            // belongs to the same level, and the order of the loop must stay ascending.
            row.buttons.emplace_back(buy);
        }
        y -= 220.f;
    }
    VardleButtonBase& reset = AddButton("ButtonReset", screen, {0.f, -420.f}, {400.f, 90.f});
    talents.resetTalentsButton = reset;
    talents.resetTalentsText = ButtonLabel(reset);
}

// A card template of the equipment screen: the select button covers the card; the picture, labels and
// icons lie over it and let the pointer through.
template <class Card>
GameObject& AddEquipmentCard(const char* name, GameObject& content, Ref<engine::ui::Image> Card::*picture,
                             Ref<Text> Card::*label, Ref<Text> Card::*levelToOpen) {
    // The member pointers say which field of the card type takes the picture, the name and the
    // level label, so one builder serves card types whose fields are named differently. They are
    // captured by value because the builder outlives this call. The object it fills is the
    // parameter, a different one for each clone.
    return AddTemplate(name, content, {200.f, 380.f}, [picture, label, levelToOpen](GameObject& object) {
        auto& card = object.AddComponent<Card>();
        card.ButtonSelect = AddButton("ButtonSelect", object, {0.f, 0.f}, {200.f, 380.f});
        // This helper captures the object by reference, which is fine only because it is used up
        // within the one run of the builder. It must not be stored in the card.
        const auto image = [&object](const char* imageName, Vector2 position, Vector2 size) {
            GameObject& imageObject = Box(imageName, object, {0.5f, 0.5f}, position, size);
            auto& picked = imageObject.AddComponent<engine::ui::Image>();
            picked.SetRaycastTarget(false);
            return Ref<engine::ui::Image>(picked);
        };
        // Writes through the member pointer: for the grenade card this is card.ImageGrenade, for
        // the weapon card card.ImageWeapon.
        card.*picture = image("Image", {0.f, 70.f}, {170.f, 170.f});
        card.*label = AddLabel("LabelName", object, {0.f, -50.f}, {200.f, 50.f});
        card.ImageCurrency = image("ImageCurrency", {-60.f, -110.f}, {40.f, 40.f});
        card.LabelPrice = AddLabel("LabelPrice", object, {20.f, -110.f}, {140.f, 50.f});
        // Decided at compile time for each card type: a type without an ImageLock field drops the
        // statement, which would not compile for it otherwise. Renaming that field in a card
        // therefore removes its lock icon without an error.
        if constexpr (requires { card.ImageLock; }) {
            card.ImageLock = image("ImageLock", {70.f, 150.f}, {40.f, 40.f});
        }
        // A null member pointer means the card has no level label, as for skins. It has to be
        // tested before use, since writing through a null member pointer is undefined.
        if (levelToOpen != nullptr) {
            card.*levelToOpen = AddLabel("LabelLevelToOpen", object, {0.f, -160.f}, {200.f, 40.f});
        }
    });
}

// One tab's panel: its card list (scroll view, drag-reporting button, content laid out in a row) and
// the stat rows of its stems.
template <class Card>
GameObject& AddEquipmentPanel(
    HangarScreens::UiScreenWeaponsV2& weapons, const char* panelName, Ref<GameObject>& panelField,
    const char* scrollName, HangarScreens::UiScreenWeaponsV2::ScrollObject& scrollField,
    std::initializer_list<std::pair<const char*, HangarScreens::UiScreenWeaponsV2::StatRow*>> stats) {
    GameObject& screen = weapons.GetGameObject();
    GameObject& panel = Box(panelName, screen, {0.5f, 0.5f}, {0.f, 0.f}, {1920.f, 1080.f});
    // The field is set to the whole panel, not to the list, so that switching the panel covers the
    // stat rows below as well. The returned object is the content, which the caller fills with its
    // card template.
    panelField = panel;
    GameObject& scroll = Box(scrollName, panel, {0.5f, 0.5f}, {0.f, 110.f}, {1800.f, 400.f});
    scroll.AddComponent<engine::ui::Image>();
    auto& view = scroll.AddComponent<engine::ui::ScrollRect>();
    // The cards lie in one row, so the view moves sideways only.
    view.SetHorizontal(true);
    view.SetVertical(false);
    // The button sits on the same object as the scroll view and its image, so that it covers the
    // whole list area; the cards are further down, under the content.
    scroll.AddComponent<VardleButtonBase>();
    GameObject& content = Box("Content", scroll, {0.5f, 0.5f}, {0.f, 0.f}, {1800.f, 380.f});
    content.AddComponent<engine::ui::HorizontalLayoutGroup>().SetSpacing(10.f);
    // The content is created at the width of the view and holds the layout group; the view is told
    // about it explicitly, as being a child alone does not make it the scrolled part.
    view.SetContent(&content);
    scrollField = scroll;
    float y = -160.f;
    // Each stem gives four objects with derived names: "AidHeal" makes "LabelAidHealDesc",
    // "LabelAidHealValue", "LabelAidHealNextValue" and "ImageAidHealSlider". Rows go down by 60
    // from -160, so the weapon tab's four rows end at -340. The row pointers lead into the screen
    // component, which is filled directly.
    for (const auto& [stem, row] : stats) {
        const std::string name(stem);
        row->Desc = AddLabel(Named("Label", name + "Desc").c_str(), panel, {-700.f, y}, {300.f, 50.f});
        row->Value = AddLabel(Named("Label", name + "Value").c_str(), panel, {-420.f, y}, {200.f, 50.f});
        row->NextValue =
            AddLabel(Named("Label", name + "NextValue").c_str(), panel, {-240.f, y}, {160.f, 50.f});
        row->Slider = AddFill(Named("Image", name + "Slider").c_str(), panel, {0.f, y}, {300.f, 20.f});
        y -= 60.f;
    }
    return content;
}

void RegisterEquipmentSprites() {
    // A generic lambda, because the storages return rows of different types; all it asks of a row
    // is the two sprite names. Both are registered since a card can be shown selected or not.
    const auto both = [](const auto& rows) {
        for (const auto& row : rows) {
            engine::Resources::RegisterSprite(row.SelectedSpriteName);
            engine::Resources::RegisterSprite(row.DeselectedSpriteName);
        }
    };
    both(Storages::CharacterStorage::Parameters());
    both(Storages::GrenadeStorage::Parameters());
    both(Storages::AidStorage::Parameters());
    both(Storages::ArmorStorage::Parameters());
    both(Storages::WeaponStorage::Parameters());
    // Skins come from Skins() rather than Parameters(), but their rows carry the same two name
    // fields.
    both(Storages::SkinStorage::Skins());
}

void BuildWeapons(HangarScreens::UiScreenWeaponsV2& weapons) {
    namespace Equipment = Ui::Hangar::Equipment;
    // Done before the cards are built, so that the sprite names from the catalogue are known to
    // the resources when a card asks for a picture.
    RegisterEquipmentSprites();
    GameObject& screen = weapons.GetGameObject();
    AddBackButton(screen);

    // The references bind to the fields of the screen, so the loop below writes the finished
    // button and mark straight into it. The names become the names of the scene objects.
    struct Tab {
        const char* button;
        const char* image;
        Ref<VardleButtonBase>& buttonField;
        Ref<GameObject>& imageField;
    };
    Tab tabs[] = {
        {"ButtonCharacterCategory", "ImageCharacterCategory", weapons.ButtonCharacterCategory,
         weapons.ImageCharacterCategory},
        {"ButtonGrenadeCategory", "ImageGrenadeCategory", weapons.ButtonGrenadeCategory,
         weapons.ImageGrenadeCategory},
        {"ButtonAidCategory", "ImageAidCategory", weapons.ButtonAidCategory, weapons.ImageAidCategory},
        {"ButtonArmorCategory", "ImageArmorCategory", weapons.ButtonArmorCategory,
         weapons.ImageArmorCategory},
        {"ButtonWeaponCategory", "ImageWeaponCategory", weapons.ButtonWeaponCategory,
         weapons.ImageWeaponCategory},
        {"ButtonSkinCategory", "ImageSkinCategory", weapons.ButtonSkinCategory, weapons.ImageSkinCategory}};
    // Six tabs of 200 with a step of 220 stand at -450, -230, -10, 210, 430 and 650. The row
    // starts right of the back button, which ends at -630.
    float x = -450.f;
    for (Tab& tab : tabs) {
        VardleButtonBase& button = AddButton(tab.button, screen, {x, 440.f}, {200.f, 90.f});
        // The tab's picture is art of the scene; no text names it.
        tab.buttonField = button;
        // The field takes the object that carries the image rather than the image, and as a child
        // of the tab's button the mark moves with it.
        tab.imageField =
            AddFill(tab.image, button.GetGameObject(), {0.f, -50.f}, {200.f, 8.f}).GetGameObject();
        x += 220.f;
    }

    // The tabs that follow repeat one pattern: the panel is made first and hands back its content,
    // then a card template is put into that content, and the screen keeps the card component of
    // the template. Panel, scroll and stat fields of a tab have to belong together, as nothing
    // here checks that they match.
    GameObject& characters = AddEquipmentPanel<Equipment::CharacterCardUpgradeCharacterV2>(
        weapons, "PanelCharacterCategory", weapons.PanelCharacterCategory, "characterScroll",
        weapons.characterScroll, {{"CharacterHealth", &weapons.CharacterHealth}});
    weapons.defaultCharacterCard =
        AddEquipmentCard<Equipment::CharacterCardUpgradeCharacterV2>(
            "Card", characters, &Equipment::CharacterCardUpgradeCharacterV2::ImageCharacter,
            &Equipment::CharacterCardUpgradeCharacterV2::LabelSkinName,
            &Equipment::CharacterCardUpgradeCharacterV2::OpenOnLevel)
            .GetComponent<Equipment::CharacterCardUpgradeCharacterV2>();
    GameObject& grenades = AddEquipmentPanel<Equipment::GrenadeCardV2>(
        weapons, "PanelGrenadeCategory", weapons.PanelGrenadeCategory, "grenadeScroll", weapons.grenadeScroll,
        {{"GrenadeDamage", &weapons.GrenadeDamage}, {"GrenadeRadius", &weapons.GrenadeRadius}});
    weapons.defaultGrenadeCard =
        AddEquipmentCard<Equipment::GrenadeCardV2>("Card", grenades, &Equipment::GrenadeCardV2::ImageGrenade,
                                                   &Equipment::GrenadeCardV2::LabelName,
                                                   &Equipment::GrenadeCardV2::LabelLevelToOpen)
            .GetComponent<Equipment::GrenadeCardV2>();
    GameObject& aids = AddEquipmentPanel<Equipment::AidCardV2>(
        weapons, "PanelAidCategory", weapons.PanelAidCategory, "aidScroll", weapons.aidScroll,
        {{"AidHeal", &weapons.AidHeal}});
    weapons.defaultAidCard = AddEquipmentCard<Equipment::AidCardV2>(
                                 "Card", aids, &Equipment::AidCardV2::ImageAid,
                                 &Equipment::AidCardV2::LabelName, &Equipment::AidCardV2::LabelLevelToOpen)
                                 .GetComponent<Equipment::AidCardV2>();
    GameObject& armors = AddEquipmentPanel<Equipment::ArmorCardV2>(
        weapons, "PanelArmorCategory", weapons.PanelArmorCategory, "armorScroll", weapons.armorScroll,
        {{"ArmorProtection", &weapons.ArmorProtection}});
    weapons.defaultArmorCard =
        AddEquipmentCard<Equipment::ArmorCardV2>("Card", armors, &Equipment::ArmorCardV2::ImageArmor,
                                                 &Equipment::ArmorCardV2::LabelName,
                                                 &Equipment::ArmorCardV2::LabelLevelToOpen)
            .GetComponent<Equipment::ArmorCardV2>();
    // The order of the pairs is the order of the rows from top to bottom: damage at -160, distance
    // at -220, ammunition at -280 and fire rate at -340.
    GameObject& weaponList = AddEquipmentPanel<Equipment::WeaponCardV2>(
        weapons, "PanelWeaponCategory", weapons.PanelWeaponCategory, "weaponScroll", weapons.weaponScroll,
        {{"WeaponDamage", &weapons.WeaponDamage},
         {"WeaponDistance", &weapons.WeaponDistance},
         {"WeaponAmunition", &weapons.WeaponAmunition},
         {"WeaponFireRate", &weapons.WeaponFireRate}});
    weapons.defaultWeaponCard =
        AddEquipmentCard<Equipment::WeaponCardV2>("Card", weaponList, &Equipment::WeaponCardV2::ImageWeapon,
                                                  &Equipment::WeaponCardV2::LabelName,
                                                  &Equipment::WeaponCardV2::LabelLevelToOpen)
            .GetComponent<Equipment::WeaponCardV2>();
    GameObject& skins = AddEquipmentPanel<Equipment::SkinCardV2>(
        weapons, "PanelSkinCategory", weapons.PanelSkinCategory, "skinScroll", weapons.skinScroll, {});
    // The list of stats is empty, so this panel has cards only. The null member pointer in the
    // card below keeps AddEquipmentCard from making a level label.
    weapons.defaultSkinCard =
        AddEquipmentCard<Equipment::SkinCardV2>("Card", skins, &Equipment::SkinCardV2::ImageSkin,
                                                &Equipment::SkinCardV2::LabelName,
                                                static_cast<Ref<Text> Equipment::SkinCardV2::*>(nullptr))
            .GetComponent<Equipment::SkinCardV2>();

    weapons.LabelSelectedItemName = AddLabel("LabelSelectedItemName", screen, {500.f, -160.f}, {600.f, 60.f});
    // Assembled by hand because it needs two labels and two icons instead of the single "Text"
    // child of AddButton. ButtonLabel therefore does not work on it.
    GameObject& action = Box("ButtonAction", screen, {0.5f, 0.5f}, {600.f, -380.f}, {420.f, 110.f});
    action.AddComponent<engine::ui::Image>();
    weapons.ButtonAction = action.AddComponent<VardleButtonBase>();
    weapons.LabelAction = AddLabel("LabelAction", action, {-90.f, 0.f}, {200.f, 60.f});
    weapons.LabelActionPrice = AddLabel("LabelActionPrice", action, {70.f, 0.f}, {160.f, 60.f});
    // The soft and gold icons share one place beside the price. They are stored as objects, so
    // that each can be switched on or off as a whole.
    weapons.ImageActionCurrencySoft =
        AddFill("ImageActionCurrencySoft", action, {170.f, 0.f}, {50.f, 50.f}).GetGameObject();
    weapons.ImageActionCurrencyGold =
        AddFill("ImageActionCurrencyGold", action, {170.f, 0.f}, {50.f, 50.f}).GetGameObject();
}

void BuildQuests(HangarScreens::UiScreenQuests& quests) {
    GameObject& screen = quests.GetGameObject();
    AddBackButton(screen);
    quests.LabelTimer = AddLabel("LabelTimer", screen, {0.f, 420.f}, {800.f, 60.f});
    GameObject& cards = AddRow("Cards", screen, {0.f, 0.f}, {1800.f, 600.f}, 10.f);
    // Six cards of 290 with a spacing of 10 take 6 * 290 + 5 * 10 = 1790, just inside the row's
    // 1800.
    GameObject& card = AddTemplate("Card", cards, {290.f, 600.f}, [](GameObject& object) {
        auto& quest = object.AddComponent<Ui::Hangar::Quests::QuestCard>();
        GameObject& icon = Box("Icon", object, {0.5f, 0.5f}, {0.f, 200.f}, {120.f, 120.f});
        // The reference is stored first and used at once to turn off the pointer, so the icon does
        // not catch presses meant for something beneath it.
        quest.ImageQuestIcon = icon.AddComponent<engine::ui::Image>();
        quest.ImageQuestIcon->SetRaycastTarget(false);
        quest.LabelTask = AddLabel("Task", object, {0.f, 100.f}, {280.f, 60.f});
        quest.LabelProgress = AddLabel("Progress", object, {0.f, 30.f}, {280.f, 60.f});
        quest.ImageProgress = AddFill("ProgressBar", object, {0.f, -20.f}, {260.f, 16.f});
        quest.LabelRewardCount = AddLabel("Reward", object, {0.f, -80.f}, {280.f, 60.f});
        VardleButtonBase& pickUp = AddButton("ButtonPickUp", object, {0.f, -200.f}, {240.f, 100.f});
        quest.ButtonPickUp = pickUp;
        // This is the image AddButton made to receive the pointer, so the screen can restyle the
        // button's background without a second image. It must stay a pointer target.
        quest.ImageButtonBg = pickUp.GetComponent<engine::ui::Image>();
        quest.LabelButtonText = ButtonLabel(pickUp);
    });
    quests.defaultCard = card.GetComponent<Ui::Hangar::Quests::QuestCard>();
}

void BuildLeaderBoard(HangarScreens::UiScreenLeaderBoard& board) {
    GameObject& screen = board.GetGameObject();
    AddBackButton(screen);
    board.WindowHeader = AddLabel("WindowHeader", screen, {0.f, 460.f}, {800.f, 60.f});
    // Makes one tab and fills five fields of the screen with it. The helper takes the fields by
    // reference, so the order of the arguments matters: button, plain look, active look, plain
    // label, active label; swapping two of the same type would compile unnoticed.
    const auto tab = [&screen](const char* name, Vector2 position, Ref<VardleButtonBase>& button,
                               Ref<GameObject>& look, Ref<GameObject>& activeLook, Ref<Text>& label,
                               Ref<Text>& activeLabel) {
        VardleButtonBase& tabButton = AddButton(name, screen, position);
        button = tabButton;
        label = ButtonLabel(tabButton);
        GameObject& plain = Box("Look", tabButton.GetGameObject(), {0.5f, 0.5f}, {0.f, 0.f}, {260.f, 90.f});
        // The two looks cover the whole button, so both have to let the pointer through to the
        // button's own image.
        plain.AddComponent<engine::ui::Image>().SetRaycastTarget(false);
        look = plain;
        GameObject& active =
            Box("ActiveLook", tabButton.GetGameObject(), {0.5f, 0.5f}, {0.f, 0.f}, {260.f, 90.f});
        active.AddComponent<engine::ui::Image>().SetRaycastTarget(false);
        activeLook = active;
        // This label is a child of the active look, not of the button, so it appears and
        // disappears together with that look.
        activeLabel = AddLabel("ActiveText", active, {0.f, 0.f}, {260.f, 90.f});
    };
    tab("ButtonDamage", {-200.f, 360.f}, board.ButtonDamage, board.ButtonDamageGo, board.ButtonDamageActiveGo,
        board.LabelButtonDamage, board.LabelButtonDamageActive);
    tab("ButtonFrags", {200.f, 360.f}, board.ButtonFrags, board.ButtonFragsGo, board.ButtonFragsActiveGo,
        board.LabelButtonFrags, board.LabelButtonFragsActive);
    // The headings use the same x as the columns of the rows below: -200 for the nickname, 100 for
    // the level and 350 for the result. The list is centred at x 0, so the two line up only as
    // long as both are changed together.
    board.LabelNicknameTable = AddLabel("LabelNickname", screen, {-200.f, 280.f});
    board.LabelLvlTable = AddLabel("LabelLevel", screen, {100.f, 280.f});
    board.LabelPointsTable = AddLabel("LabelPoints", screen, {350.f, 280.f});
    GameObject& rows = Box("Players", screen, {0.5f, 0.5f}, {0.f, -60.f}, {1000.f, 600.f});
    // Ten fixed rows rather than clones of a template. Row i stands at 270 - 60 * i, from 270 down
    // to -270, which with a height of 56 leaves 4 between rows and stays within the list's 600.
    for (int i = 0; i < 10; ++i) {
        GameObject& row = Box(Named("Player", std::to_string(i)).c_str(), rows, {0.5f, 0.5f},
                              {0.f, 270.f - 60.f * i}, {1000.f, 56.f});
        auto& background = row.AddComponent<engine::ui::Image>();
        background.SetRaycastTarget(false);
        auto& player = row.AddComponent<Ui::Hangar::LeaderBoardScreen::LeaderBoardPlayer>();
        player.backgroundLine = background;
        player.place = AddLabel("Place", row, {-420.f, 0.f}, {120.f, 56.f});
        player.nickname = AddLabel("Nickname", row, {-200.f, 0.f}, {300.f, 56.f});
        player.level = AddLabel("Level", row, {100.f, 0.f}, {120.f, 56.f});
        player.result = AddLabel("Result", row, {350.f, 0.f}, {200.f, 56.f});
        // Appended from top to bottom, so the index in the vector is the row's position on the
        // screen.
        board.players.emplace_back(player);
    }
    GameObject& lastWeek = Box("LastWeek", screen, {0.5f, 0.5f}, {700.f, 0.f}, {400.f, 400.f});
    board.LastWeekHeader = AddLabel("Header", lastWeek, {0.f, 150.f});
    board.LastWeekGold = AddLabel("Gold", lastWeek, {0.f, 70.f});
    board.LastWeekSilver = AddLabel("Silver", lastWeek, {0.f, 0.f});
    board.LastWeekBronze = AddLabel("Bronze", lastWeek, {0.f, -70.f});
}

void BuildNickname(HangarScreens::UiScreenNickname& nickname) {
    GameObject& screen = nickname.GetGameObject();
    nickname.LabelMessage = AddLabel("LabelMessage", screen, {0.f, 260.f}, {800.f, 60.f});
    GameObject& field = Box("InputField", screen, {0.5f, 0.5f}, {0.f, 140.f}, {600.f, 90.f});
    field.AddComponent<engine::ui::Image>();
    auto& input = field.AddComponent<engine::ui::InputField>();
    // The input field draws the typed text in this child label. The label ignores the pointer, so
    // a tap on it reaches the field's image and thereby the input.
    input.SetTextComponent(&AddLabel("Text", field, {0.f, 0.f}, {600.f, 90.f}));
    nickname.InputField = input;
    nickname.LabelError = AddLabel("LabelError", screen, {0.f, 40.f}, {800.f, 60.f});
    VardleButtonBase& change = AddButton("ButtonChange", screen, {0.f, -80.f}, {400.f, 100.f});
    nickname.ButtonChange = change;
    nickname.LabelChangeButton = ButtonLabel(change);
    // A child of the change button, placed 150 left of its centre; it is 60 wide and so lies
    // inside the button's 400.
    GameObject& coin = Box("Coin", change.GetGameObject(), {0.5f, 0.5f}, {-150.f, 0.f}, {60.f, 60.f});
    nickname.ImageChangeCoin = coin.AddComponent<engine::ui::Image>();
    nickname.ImageChangeCoin->SetRaycastTarget(false);
    // A plain button and not AddBackButton: it carries no navigation of its own, and the screen
    // receives both the button and its label.
    VardleButtonBase& back = AddButton("ButtonBack", screen, {-760.f, 440.f});
    nickname.ButtonBack = back;
    nickname.LabelBackButton = ButtonLabel(back);
}

void BuildSelectFraction(HangarScreens::UiScreenSelectFraction& selection) {
    GameObject& screen = selection.GetGameObject();
    selection.headerText = AddLabel("Header", screen, {0.f, 440.f}, {800.f, 60.f});
    // Stands where the other screens have their back button and also leads to the main menu, but
    // its object is kept in a field of the screen.
    selection.cancelButton =
        AddNavigation("ButtonCancel", screen, {-760.f, 440.f}, UiScreens::MainMenu).GetGameObject();
    GameObject& cards = AddRow("Cards", screen, {0.f, 0.f}, {1600.f, 600.f}, 20.f);
    // Four cards of 380 with a spacing of 20 take 4 * 380 + 3 * 20 = 1580 of the row's 1600.
    GameObject& card = AddTemplate("Card", cards, {380.f, 600.f}, [](GameObject& object) {
        auto& fraction = object.AddComponent<Ui::Hangar::SelectFraction::CharacterCardSelectFraction>();
        GameObject& picture = Box("Image", object, {0.5f, 0.5f}, {0.f, 100.f}, {300.f, 300.f});
        fraction.image = picture.AddComponent<engine::ui::Image>();
        fraction.image->SetRaycastTarget(false);
        fraction.priceText = AddLabel("Price", object, {0.f, -120.f}, {300.f, 60.f});
        fraction.button = AddButton("ButtonBuy", object, {0.f, -220.f}, {300.f, 100.f});
    });
    selection.defaultCardUpgradeCharacter =
        card.GetComponent<Ui::Hangar::SelectFraction::CharacterCardSelectFraction>();
}

// A store purchase button of `product` whose results reach the executor; none on a platform where the
// product has no store id.
void AddStoreButton(GameObject& parent, Vector2 position, const IAp::Product& product,
                    IAp::OnPurchaseResultExecutor& executor, std::vector<Ref<Text>>* labels) {
    // The id depends on the platform. An empty one ends the call before an object is made, so
    // neither a button nor a label exists and the vector of labels does not grow; its indices
    // cannot be taken as positions in the list of products.
    const std::string storeId = product.GetKeyForPlatform();
    if (storeId.empty()) {
        return;
    }
    GameObject& object = Box(Named("Buy_", storeId).c_str(), parent, {0.5f, 0.5f}, position, {300.f, 100.f});
    object.AddComponent<engine::ui::Image>();
    object.AddComponent<engine::ui::Button>();
    Text& label = AddLabel("Text", object, {0.f, 0.f}, {300.f, 100.f});
    // The vector is optional: with a null pointer the button is built all the same and its label
    // is just not handed to a screen.
    if (labels != nullptr) {
        labels->emplace_back(label);
    }
    auto& button = object.AddComponent<engine::sdk::StorePurchaseButton>();
    // Set after the component is added, along with the listeners, so these three steps complete a
    // button that is not yet usable when AddComponent returns.
    button.productId = storeId;
    // The listeners hold their own copy of this reference instead of the function's parameter,
    // which is gone once the function returns. They test it at each result and drop the result
    // when it is empty.
    Ref<IAp::OnPurchaseResultExecutor> handler(executor);
    button.onPurchaseComplete.AddListener([handler](const engine::sdk::StoreProduct& bought) {
        if (handler) {
            handler->OnPurchaseSuccess(bought);
        }
    });
    button.onPurchaseFailed.AddListener(
        [handler](const engine::sdk::StoreProduct& failed, const std::string& reason) {
            if (handler) {
                handler->OnPurchaseFail(failed, reason);
            }
        });
}

const IAp::Product& ProductOf(const char* keyBackend) {
    // A linear search by the backend key, not the store id. A key that is missing from the table
    // raises an exception, which ends the building of the scene instead of leaving a shop with a
    // button for the wrong product.
    for (const IAp::Product& product : IAp::InApProducts::Products()) {
        if (product.KeyBackend == keyBackend) {
            return product;
        }
    }
    throw std::logic_error(std::string("no in-app product ") + keyBackend);
}

void BuildShop(HangarScreens::UiScreenShopV2& shop, IAp::OnPurchaseResultExecutor& executor) {
    GameObject& screen = shop.GetGameObject();
    AddBackButton(screen);
    GameObject& vip = Box("PanelVip", screen, {0.5f, 0.5f}, {-600.f, 0.f}, {500.f, 700.f});
    shop.PanelVip = vip;
    shop.LabelVipDays = AddLabel("Days", vip, {0.f, 250.f});
    shop.LabelVipBonuses = AddLabel("Bonuses", vip, {0.f, 100.f}, {480.f, 200.f});
    // Built before the packs, so when the product has a store id its label is the first in
    // LabelsBuyButtons.
    AddStoreButton(vip, {0.f, -250.f}, ProductOf("game_vip_7"), executor, &shop.LabelsBuyButtons);
    const char* packs[] = {"game_currency_silver_10k",  "game_currency_silver_50k",
                           "game_currency_silver_150k", "game_currency_gold_300",
                           "game_currency_gold_1000",   "game_currency_gold_2000"};
    // A grid of three columns and two rows: i % 3 gives x -100, 240 or 580, and i < 3 gives the
    // upper row at 200, the rest at -100. Hence the silver packs stand above and the gold packs
    // below; i = 4 is the middle gold pack at (240, -100).
    for (int i = 0; i < 6; ++i) {
        AddStoreButton(screen, {-100.f + 340.f * static_cast<float>(i % 3), i < 3 ? 200.f : -100.f},
                       ProductOf(packs[i]), executor, &shop.LabelsBuyButtons);
    }
}

void BuildOffer(HangarScreens::UiScreenOffer& offer, IAp::OnPurchaseResultExecutor& executor) {
    GameObject& screen = offer.GetGameObject();
    AddBackButton(screen);
    // Both offers are built at the same place and size, each in its own object that is stored in a
    // field, so the screen can switch between them. Their button labels go into one vector, soft
    // before hard.
    GameObject& soft = Box("SoftCurrencyOffer", screen, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 600.f});
    offer.softCurrencyOffer = soft;
    AddStoreButton(soft, {0.f, -200.f}, ProductOf("game_currency_silver_100k_offer"), executor,
                   &offer.buttonWithTextReceive);
    GameObject& hard = Box("HardCurrencyOffer", screen, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 600.f});
    offer.hardCurrencyOffer = hard;
    AddStoreButton(hard, {0.f, -200.f}, ProductOf("game_currency_gold_2000_offer"), executor,
                   &offer.buttonWithTextReceive);
}

void BuildBattleMenu(HangarScreens::UiScreenBattleMenuV2& menu) {
    using Enums::SelectedBattleMode;
    GameObject& screen = menu.GetGameObject();
    AddBackButton(screen);
    menu.Header = AddLabel("Header", screen, {0.f, 440.f}, {800.f, 60.f});
    menu.ColorSelectedButton = {1.f, 0.78f, 0.25f, 1.f};
    // Ties the three fields of one mode together by reference, so the loop below cannot give a
    // button one mode's image and another mode's label as long as the table is right.
    struct ModeButton {
        const char* name;
        Ref<VardleButtonBase>& button;
        Ref<engine::ui::Image>& image;
        Ref<Text>& label;
    };
    ModeButton buttons[] = {
        {"RandomBattleButton", menu.RandomBattleButton, menu.ImageRandomBattleButton, menu.RandomLabel},
        {"OneXOneBattleButton", menu.OneXOneBattleButton, menu.ImageOneXOneBattleButton, menu.OneXOneLabel},
        {"ThreeXThreeBattleButton", menu.ThreeXThreeBattleButton, menu.ImageThreeXThreeBattleButton,
         menu.ThreeXThreeLabel},
        {"EightXEightBattleButton", menu.EightXEightBattleButton, menu.ImageEightXEightBattleButton,
         menu.EightXEightLabel},
        {"DeathmatchBattleButton", menu.DeathmatchBattleButton, menu.ImageDeathmatchBattleButton,
         menu.DeathmatchLabel},
        {"CaptureFlagBattleButton", menu.CaptureFlagBattleButton, menu.ImageCaptureFlagBattleButton,
         menu.CaptureFlagLabel}};
    // Six buttons of 260 with a step of 300 run from -750 to 750, evenly about the centre of the
    // screen.
    float x = -750.f;
    for (ModeButton& row : buttons) {
        VardleButtonBase& button = AddButton(row.name, screen, {x, 250.f}, {260.f, 110.f});
        row.button = button;
        // The image is the button's own background, the one AddButton made, so a colour set on it
        // changes the whole button.
        row.image = button.GetComponent<engine::ui::Image>();
        row.label = ButtonLabel(button);
        x += 300.f;
    }
    menu.Description = AddLabel("Description", screen, {-450.f, -150.f}, {700.f, 240.f});
    GameObject& preview = Box("ImagePreview", screen, {0.5f, 0.5f}, {350.f, -150.f}, {600.f, 340.f});
    menu.ImagePreview = preview.AddComponent<engine::ui::Image>();
    menu.ImagePreview->SetRaycastTarget(false);
    // Counts through the enum by number and includes CaptureFlag. This relies on the values being
    // consecutive from 0 and on CaptureFlag being the last; a mode added after it would be left
    // out.
    for (int mode = 0; mode <= static_cast<int>(SelectedBattleMode::CaptureFlag); ++mode) {
        engine::Resources::RegisterSprite(
            Utils::MatchModeExtensions::GetMatchModeSprite(static_cast<SelectedBattleMode>(mode)));
    }
}

void BuildLevelUp(HangarScreens::UiScreenLevelUp& levelUp) {
    GameObject& screen = levelUp.GetGameObject();
    levelUp.headerText = AddLabel("Header", screen, {0.f, 200.f}, {800.f, 60.f});
    // This screen has no back button; the continue button is the navigation to the main menu.
    auto& next = AddNavigation("ButtonContinue", screen, {0.f, -200.f}, UiScreens::MainMenu);
    // The label is handed to the screen just below, so the navigation's own text for the state is
    // switched off; otherwise two components would write to the same label.
    next.applyButtonTextByState = false;
    // The navigation and the VardleButtonBase are on the same object, which is why the button can
    // be fetched from it.
    levelUp.buttonContinueText = ButtonLabel(*next.GetComponent<VardleButtonBase>());
}

void BuildRateUs(HangarScreens::UiScreenRateUs& rateUs) {
    GameObject& screen = rateUs.GetGameObject();
    AddBackButton(screen);
    rateUs.messageText = AddLabel("Message", screen, {0.f, 200.f}, {800.f, 60.f});
    rateUs.messageText1 = AddLabel("Message1", screen, {0.f, 120.f}, {800.f, 60.f});
    VardleButtonBase& rate = AddButton("ButtonRate", screen, {0.f, -150.f}, {400.f, 100.f});
    // Unlike the back button, this one has no navigation; it is passed to the screen as a plain
    // button.
    rateUs.buttonRate = rate;
    rateUs.buttonRateText = ButtonLabel(rate);
}

void BuildReceived(HangarScreens::UiScreenReceived& received) {
    GameObject& screen = received.GetGameObject();
    // A black layer over the whole screen object, 70 percent opaque. Being the screen's own image,
    // it lies behind the icon, labels and button made as children below. Its pointer handling is
    // not turned off, so it also catches presses meant for what lies beneath.
    screen.AddComponent<engine::ui::Image>().SetColor({0.f, 0.f, 0.f, 0.7f});
    GameObject& icon = Box("Image", screen, {0.5f, 0.5f}, {-100.f, 60.f}, {160.f, 160.f});
    received.ImageReceived = icon.AddComponent<engine::ui::Image>();
    received.ImageReceived->SetRaycastTarget(false);
    received.LabelCount = AddLabel("Count", screen, {120.f, 60.f});
    received.LabelDescription = AddLabel("Description", screen, {0.f, 240.f}, {900.f, 120.f});
    VardleButtonBase& ok = AddButton("ButtonOk", screen, {0.f, -200.f}, {400.f, 100.f});
    received.ButtonOk = ok;
    received.LabelButtonOk = ButtonLabel(ok);
}

// Registers sprites by name before the widgets that use them are made. The equipment pictures are
// not here but in BuildWeapons, and those of the battle modes in BuildBattleMenu.
void RegisterHangarSprites() {
    using Utils::SpriteLoader;
    HangarScreens::FirstVersionScreens::RegisterSprites();
    for (const std::string& name :
         {SpriteLoader::GetCoinSprite(), SpriteLoader::GetPointSprite(), SpriteLoader::GetQuestBattleSprite(),
          SpriteLoader::GetQuestDamageSprite(), SpriteLoader::GetQuestFragsSprite()}) {
        engine::Resources::RegisterSprite(name);
    }
    // For each fraction only the character picture with index 0 is registered here.
    for (const Enums::Fraction fraction :
         {Enums::Fraction::Germany, Enums::Fraction::Usa, Enums::Fraction::Ussr, Enums::Fraction::England}) {
        engine::Resources::RegisterSprite(SpriteLoader::GetCharacterSpritePath(fraction, 0));
    }
}

void BuildHangarScene() {
    // Sprites, services, the event system and the lobby manager come before the canvas, so they
    // exist when the first screen is built.
    RegisterHangarSprites();
    BuildPlatformServices();
    GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
    // The battle buttons find it in the scene.
    GameObject::Create(LobbyManagerName).AddComponent<Managers::LobbyManager>();

    GameObject& root = GameObject::CreateUi(HangarRootName);
    root.AddComponent<engine::ui::Canvas>();
    // The widgets register with it when they start, after every component of the scene woke.
    root.AddComponent<MainScreen::ProfileValues>();
    // Kept in a variable because the shop and the offer screen below both need it for their
    // purchase buttons. It sits on the root, outside either screen, so the two share one executor.
    auto& purchases = root.AddComponent<IAp::OnPurchaseResultExecutor>();

    // In hierarchy order: the screen root collects them so, and the first screen of a state wins. Later
    // siblings lie over earlier ones.
    auto& mainMenu = AddScreen<HangarScreens::UiScreenMainMenu>("MainMenu", root, UiScreens::MainMenu);
    BuildMainMenu(mainMenu.GetGameObject());
    BuildMainMenuButtons(mainMenu.GetGameObject());
    BuildHangarPreview(mainMenu.GetGameObject());
    // Must come after BuildMainMenu, which makes the "QuestsBlock" child. The result of the search
    // is used unchecked, so renaming or moving the block breaks this line at run time and not at
    // compile time.
    mainMenu.questsOnMainMenu = mainMenu.GetGameObject()
                                    .GetTransform()
                                    .Find("QuestsBlock")
                                    ->GetGameObject()
                                    .GetComponent<MainScreen::QuestsOnMainMenu>();
    // Made after the main menu and before the other screens, so the header is drawn over the
    // former and under the latter.
    BuildHeader(AddScreen<Ui::Screens::UiScreenHeader>("Header", root, UiScreens::Header).GetGameObject());
    BuildTalents(AddScreen<HangarScreens::UiScreenTalents>("Talents", root, UiScreens::Talents));
    BuildQuests(AddScreen<HangarScreens::UiScreenQuests>("Quests", root, UiScreens::Quests));
    BuildWeapons(AddScreen<HangarScreens::UiScreenWeaponsV2>("Weapons", root, UiScreens::Weapons));
    BuildLeaderBoard(
        AddScreen<HangarScreens::UiScreenLeaderBoard>("LeaderBoard", root, UiScreens::LeaderBoard));
    BuildNickname(AddScreen<HangarScreens::UiScreenNickname>("Nickname", root, UiScreens::Nickname));
    BuildSelectFraction(
        AddScreen<HangarScreens::UiScreenSelectFraction>("SelectFraction", root, UiScreens::SelectFraction));
    BuildShop(AddScreen<HangarScreens::UiScreenShopV2>("Shop", root, UiScreens::Shop), purchases);
    BuildOffer(AddScreen<HangarScreens::UiScreenOffer>("Offer", root, UiScreens::Offer), purchases);
    BuildBattleMenu(
        AddScreen<HangarScreens::UiScreenBattleMenuV2>("BattleMenu", root, UiScreens::BattleMenu));
    BuildLevelUp(AddScreen<HangarScreens::UiScreenLevelUp>("LevelUp", root, UiScreens::LevelUp));
    BuildRateUs(AddScreen<HangarScreens::UiScreenRateUs>("RateUs", root, UiScreens::RateUs));
    BuildReceived(AddScreen<HangarScreens::UiScreenReceived>("Received", root, UiScreens::Received));
    BuildBattleStatistic(root);
    HangarScreens::FirstVersionScreens::Build(root);
    // Placed after the ordinary screens so that it lies over them; the half transparent black
    // image added next dims what is below and takes the pointer.
    auto& overlay =
        AddScreen<Profile::BackendOperationWindow>("BackendOperation", root, UiScreens::BackendOperation);
    overlay.GetGameObject().AddComponent<engine::ui::Image>().SetColor({0.f, 0.f, 0.f, 0.5f});
    auto& connection = AddScreen<Ui::Screens::UiScreenConnectionToBackEnd>("ConnectionToBackEnd", root,
                                                                           UiScreens::ConnectionToBackEnd);
    // As the last screen made, this one lies even above the operation overlay. It has a text but
    // no background of its own.
    GameObject& connectionLabel =
        Box("Text", connection.GetGameObject(), {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 200.f});
    auto& connectionText = connectionLabel.AddComponent<engine::ui::Text>();
    connectionText.SetRaycastTarget(false);
    // The text is looked up once, while the scene is being built, so the localization has to be
    // ready by then; nothing here updates it after a change of language.
    connectionText.SetText(Utils::LocalizationManager::Localize("connection_error"));

    // Added when the screens are all in place, because it works on those found under the root. The
    // main menu is named as the state to begin with.
    root.AddComponent<Ui::Screens::UiSystem>().defaultScreen = UiScreens::MainMenu;
}

}  // namespace

void RegisterHangarScene() {
    // Stores the function without calling it, so registering costs nothing of the scene's build,
    // and the catalogue and sprite calls above run only when the scene is built.
    engine::SceneRegistry::Register(Utils::SceneLoader::HangarSceneName, BuildHangarScene);
}

}  // namespace Script::Content
