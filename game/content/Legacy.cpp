/*
 * Builds two UI scenes in code, a loading screen and a main menu, and registers their builder
 * functions under the names held in SceneLoaderParameters. A builder creates a canvas, puts the
 * scene's controlling component on it, then adds the widgets and stores references to them in that
 * component's public fields. Sibling order matters, since widgets added later lie over earlier
 * ones. Object names matter too, since Legacy.h spells out paths made of them.
 */
#include "game/content/Legacy.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/content/LegacyUi.h"
#include "game/legacy/MainMenu.h"
#include "game/legacy/SceneLoaderParameters.h"
#include "game/legacy/SceneLoaderSkelvar.h"
#include "game/legacy/UiPanelUpgrades.h"

namespace Script::Content {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::CanvasGroup;
using engine::ui::Text;
using LegacyUi::AddButton;
using LegacyUi::AddFullScreenGroup;
using LegacyUi::AddLabel;
using LegacyUi::AddSlider;
using Ui::Hangar::Skelvar_Legacy::MainMenu;
using Ui::Hangar::Skelvar_Legacy::UiPanelUpgrades;

void BuildLoaderScene() {
    GameObject& canvas = GameObject::CreateUi("LoaderCanvas");
    canvas.AddComponent<engine::ui::Canvas>();
    auto& loader = canvas.AddComponent<Utils::SceneLoaders::SceneLoaderSkelvar>();
    loader.slider = AddSlider("Slider", canvas, {0.f, -400.f});
    // Added after the slider so that it lies over it when its alpha rises. The Image gives the
    // group something to draw, and with its raycast target off the full-screen cover does not
    // swallow presses.
    CanvasGroup& overlay = AddFullScreenGroup("BlackFlick", canvas);
    overlay.GetGameObject().AddComponent<engine::ui::Image>().SetRaycastTarget(false);
    loader.blackFlickAlpha = overlay;
}

void BuildPanelUpgrades(UiPanelUpgrades& panel) {
    GameObject& root = panel.GetGameObject();
    panel.TextMoney = AddLabel("TextMoney", root, {0.f, 300.f});
    // A row pairs a name stem with pointers to the three panel fields it fills, so one loop can
    // wire the whole table. The stem also builds the object names: "Speed" gives TextSpeed,
    // TextSpeedPrice and ButtonSpeed.
    struct Row {
        const char* name;
        UiPanelUpgrades::Label UiPanelUpgrades::*level;
        UiPanelUpgrades::Label UiPanelUpgrades::*price;
        UiPanelUpgrades::Button UiPanelUpgrades::*button;
    };
    const Row rows[] = {
        {"Speed", &UiPanelUpgrades::TextSpeed, &UiPanelUpgrades::TextSpeedPrice,
         &UiPanelUpgrades::ButtonSpeed},
        {"Health", &UiPanelUpgrades::TextHealth, &UiPanelUpgrades::TextHealthPrice,
         &UiPanelUpgrades::ButtonHealth},
        {"Critical", &UiPanelUpgrades::TextCritical, &UiPanelUpgrades::TextCriticalPrice,
         &UiPanelUpgrades::ButtonCritical},
        {"Shotgun", &UiPanelUpgrades::TextShotgun, &UiPanelUpgrades::TextShotgunPrice,
         &UiPanelUpgrades::ButtonShotgun},
        {"MachineGun", &UiPanelUpgrades::TextMachineGun, &UiPanelUpgrades::TextMachineGunPrice,
         &UiPanelUpgrades::ButtonMachineGun},
        {"Rifle", &UiPanelUpgrades::TextRifle, &UiPanelUpgrades::TextRiflePrice,
         &UiPanelUpgrades::ButtonRifle},
        {"Bfg", &UiPanelUpgrades::TextBfg, &UiPanelUpgrades::TextBfgPrice, &UiPanelUpgrades::ButtonBfg},
    };
    // Seven rows go down from 200 in steps of 90, so the last one lies at 200 - 6 * 90 = -340.
    // Buttons are 80 high, which leaves 10 between neighbours.
    float y = 200.f;
    for (const Row& row : rows) {
        const std::string name = row.name;
        panel.*row.level = AddLabel(("Text" + name).c_str(), root, {-300.f, y});
        panel.*row.price = AddLabel(("Text" + name + "Price").c_str(), root, {0.f, y});
        panel.*row.button = AddButton(("Button" + name).c_str(), root, {300.f, y});
        y -= 90.f;
    }
}

void BuildMainMenuScene() {
    GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
    GameObject& canvas = GameObject::CreateUi(LegacyMenuCanvasName);
    canvas.AddComponent<engine::ui::Canvas>();
    auto& menu = canvas.AddComponent<MainMenu>();
    menu.upperBg = AddFullScreenGroup("UpperBg", canvas);
    // The title fades out and the buttons fade in over the first second.
    menu.smoothHideAtStart.push_back(AddFullScreenGroup("Title", canvas));
    // Both buttons are children of this group, so fading its alpha fades them together.
    // LegacyPlayButtonPath and LegacyShopButtonPath go through the name "Buttons", so renaming it
    // here breaks those paths.
    CanvasGroup& buttons = AddFullScreenGroup("Buttons", canvas);
    menu.smoothShowAtStart.push_back(buttons);
    menu.playButton = AddButton("ButtonPlay", buttons.GetGameObject(), {0.f, -100.f});
    menu.shopButton = AddButton("ButtonShop", buttons.GetGameObject(), {0.f, -200.f});
    menu.loadingSlider = AddSlider("LoadingSlider", canvas, {0.f, -400.f}).GetGameObject();
    menu.shootSound = canvas.AddComponent<engine::AudioSource>();
    CanvasGroup& panel = AddFullScreenGroup("PanelUpgrades", canvas);
    auto& upgrades = panel.GetGameObject().AddComponent<UiPanelUpgrades>();
    BuildPanelUpgrades(upgrades);
    menu.panelUpgrades = upgrades;
    // Created last, to lie over the title, the buttons and the upgrades panel.
    menu.blackFlick = AddFullScreenGroup("BlackFlick", canvas);
}

}  // namespace

void RegisterLegacyScenes() {
    engine::SceneRegistry::Register(Utils::SceneLoaders::SceneLoaderParameters::LoaderSceneName,
                                    BuildLoaderScene);
    engine::SceneRegistry::Register(Utils::SceneLoaders::SceneLoaderParameters::MainMenuSceneName,
                                    BuildMainMenuScene);
}

}  // namespace Script::Content
