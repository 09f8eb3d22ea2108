#include "game/content/Hangar.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/foundation/LocalizationManager.h"
#include "game/hangar/BattleModeToUi.h"
#include "game/hangar/HardCurrencyToUi.h"
#include "game/hangar/LevelExperienceProgressToUi.h"
#include "game/hangar/LevelToUi.h"
#include "game/hangar/MainMenuShowAdForCurrency.h"
#include "game/hangar/NameToUi.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/SoftCurrencyToUi.h"
#include "game/hangar/TalentsPointNotificatorToUi.h"
#include "game/hangar/UiScreen.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/BackendOperationWindow.h"

namespace Script::Content {
namespace {

using engine::GameObject;
using engine::Vector2;
using Ui::Screens::UiScreens;
namespace MainScreen = Ui::Hangar::MainScreen;

GameObject& Box(const char* name, GameObject& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& object = GameObject::CreateUi(name, &parent.GetTransform());
    object.GetRectTransform()->SetBox(anchor, position, size);
    return object;
}

// A full-screen screen of the root.
template <class Screen>
Screen& AddScreen(const char* name, GameObject& root, UiScreens state) {
    GameObject& object = GameObject::CreateUi(name, &root.GetTransform());
    object.GetRectTransform()->Stretch();
    auto& screen = object.AddComponent<Screen>();
    screen.screenName = state;
    return screen;
}

// A label that draws one profile value.
template <class Widget>
Widget& AddValueLabel(const char* name, GameObject& parent, Vector2 position) {
    GameObject& object = Box(name, parent, {0.f, 1.f}, position, {240.f, 60.f});
    object.AddComponent<engine::ui::Text>().SetRaycastTarget(false);
    return object.AddComponent<Widget>();
}

void BuildHeader(GameObject& header) {
    AddValueLabel<MainScreen::NameToUi>("Name", header, {160.f, -50.f});
    AddValueLabel<MainScreen::LevelToUi>("Level", header, {420.f, -50.f}).withLvlPrefix = true;
    GameObject& progress = Box("LevelProgress", header, {0.f, 1.f}, {420.f, -100.f}, {240.f, 16.f});
    auto& fill = progress.AddComponent<engine::ui::Image>();
    fill.SetType(engine::ui::Image::Type::Filled);
    fill.SetRaycastTarget(false);
    progress.AddComponent<MainScreen::LevelExperienceProgressToUi>();
    AddValueLabel<MainScreen::SoftCurrencyToUi>("SoftCurrency", header, {1400.f, -50.f});
    AddValueLabel<MainScreen::HardCurrencyToUi>("HardCurrency", header, {1680.f, -50.f});
    GameObject& talents = Box("TalentsPoint", header, {0.f, 1.f}, {620.f, -50.f}, {40.f, 40.f});
    talents.AddComponent<engine::ui::Image>().SetRaycastTarget(false);
    talents.AddComponent<MainScreen::TalentsPointNotificatorToUi>();
}

void BuildMainMenu(GameObject& mainMenu) {
    AddValueLabel<MainScreen::BattleModeToUi>("BattleMode", mainMenu, {1680.f, -980.f});
    GameObject& adForCurrency =
        Box("ShowAdForCurrency", mainMenu, {1.f, 1.f}, {-160.f, -200.f}, {200.f, 80.f});
    adForCurrency.AddComponent<engine::ui::Image>();
    adForCurrency.AddComponent<MainScreen::MainMenuShowAdForCurrency>();
}

void BuildHangarScene() {
    GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();

    GameObject& root = GameObject::CreateUi(HangarRootName);
    root.AddComponent<engine::ui::Canvas>();
    // The widgets register with it when they start, after every component of the scene woke.
    root.AddComponent<MainScreen::ProfileValues>();

    // In hierarchy order: the screen root collects them so, and the first screen of a state wins.
    BuildMainMenu(AddScreen<Ui::Screens::UiScreen>("MainMenu", root, UiScreens::MainMenu).GetGameObject());
    BuildHeader(AddScreen<Ui::Screens::UiScreenHeader>("Header", root, UiScreens::Header).GetGameObject());
    auto& overlay =
        AddScreen<Profile::BackendOperationWindow>("BackendOperation", root, UiScreens::BackendOperation);
    overlay.GetGameObject().AddComponent<engine::ui::Image>().SetColor({0.f, 0.f, 0.f, 0.5f});
    auto& connection = AddScreen<Ui::Screens::UiScreenConnectionToBackEnd>("ConnectionToBackEnd", root,
                                                                           UiScreens::ConnectionToBackEnd);
    GameObject& connectionLabel =
        Box("Text", connection.GetGameObject(), {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 200.f});
    auto& connectionText = connectionLabel.AddComponent<engine::ui::Text>();
    connectionText.SetRaycastTarget(false);
    connectionText.SetText(Utils::LocalizationManager::Localize("connection_error"));

    root.AddComponent<Ui::Screens::UiSystem>().defaultScreen = UiScreens::MainMenu;
}

}  // namespace

void RegisterHangarScene() {
    engine::SceneRegistry::Register(Utils::SceneLoader::HangarSceneName, BuildHangarScene);
}

}  // namespace Script::Content
