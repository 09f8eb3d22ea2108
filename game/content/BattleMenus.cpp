/*
 * Builds the pause button, the pause menu and the match result, each on a root canvas of its own,
 * so that sorting order decides which covers which. BuildBattleMenus first makes sure the active
 * scene has an event system and then builds the three. The menu and result canvases start
 * disabled, and the components on their roots are handed references to the buttons, icons, windows
 * and messages created here.
 */
#include "game/content/BattleMenus.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/hud/UiMatchResult.h"
#include "game/battle/hud/UiPauseMenu.h"
#include "game/battle/hud/UiPauseMenuButtonLocator.h"
#include "game/battle/hud/UiPauseMenuExitButtonLocator.h"
#include "game/battle/hud/UiPauseMenuResumeButtonLocator.h"
#include "game/content/UiBox.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Content {

namespace {

using engine::GameObject;
using engine::Vector2;
using Utils::Input::VardleButtonBase;

// Root canvases draw by sorting order: the open menu over the HUD, the pause button over the menu (it
// also closes it), and the result window over everything once the match is decided.
constexpr int PauseMenuSortingOrder = 20;
constexpr int PauseButtonSortingOrder = 25;
constexpr int MatchResultSortingOrder = 30;
constexpr float MatchResultShowSeconds = 0.5f;
constexpr Vector2 Middle{0.5f, 0.5f};

// A hidden canvas starts switched off, so that before its component's first frame it covers nothing.
GameObject& RootCanvas(const char* name, int sortingOrder, bool shown = true) {
    GameObject& root = GameObject::CreateUi(name);
    auto& canvas = root.AddComponent<engine::ui::Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    // Only the canvas is switched, not the object, so the components on a hidden root still run
    // and can show it later.
    canvas.SetEnabled(shown);
    return root;
}

engine::ui::Image& AddIcon(const char* name, VardleButtonBase& button) {
    GameObject& object = Box(name, button.GetGameObject(), Middle, {0.f, 0.f}, {80.f, 80.f});
    engine::ui::Image& icon = object.AddComponent<engine::ui::Image>();
    // The icon lies over the middle of its button, and a press there has to reach the button's own
    // area.
    icon.SetRaycastTarget(false);
    return icon;
}

void BuildPauseButton() {
    GameObject& root = RootCanvas(PauseButtonRootName, PauseButtonSortingOrder);
    // Measured from the top right corner: a centre at -90 and a size of 120 cover -150 to -30, a
    // margin of 30 on both sides.
    VardleButtonBase& button = PressArea("ButtonPause", root, {1.f, 1.f}, {-90.f, -90.f}, {120.f, 120.f});
    button.GetGameObject().AddComponent<Ui::Battle::PauseMenu::UiPauseMenuButtonLocator>();
}

void BuildPauseMenu() {
    GameObject& root = RootCanvas(PauseMenuRootName, PauseMenuSortingOrder, false);
    // The panel covers the screen, so nothing of the battle below takes a finger while the menu is open.
    GameObject& panel = GameObject::CreateUi("Panel", &root.GetTransform());
    panel.GetRectTransform()->Stretch();
    panel.AddComponent<engine::ui::Image>().SetColor({0.f, 0.f, 0.f, 0.6f});

    // Resume covers y 65 to 175 around the screen's middle and exit -75 to 35, so 30 units lie
    // between them; the row of switches below starts at -110.
    VardleButtonBase& resume = PressArea("ButtonResume", panel, Middle, {0.f, 120.f}, {420.f, 110.f});
    Label("Text", resume.GetGameObject(), Middle, {0.f, 0.f}, {420.f, 110.f});
    resume.GetGameObject().AddComponent<Ui::Battle::PauseMenu::UiPauseMenuResumeButtonLocator>();
    VardleButtonBase& exit = PressArea("ButtonExit", panel, Middle, {0.f, -20.f}, {420.f, 110.f});
    Label("Text", exit.GetGameObject(), Middle, {0.f, 0.f}, {420.f, 110.f});
    exit.GetGameObject().AddComponent<Ui::Battle::PauseMenu::UiPauseMenuExitButtonLocator>();

    // The two switches mirror each other about the centre, covering x -170 to -50 and 50 to 170.
    VardleButtonBase& vibration =
        PressArea("ButtonVibration", panel, Middle, {-110.f, -170.f}, {120.f, 120.f});
    VardleButtonBase& sound = PressArea("ButtonSound", panel, Middle, {110.f, -170.f}, {120.f, 120.f});

    auto& menu = root.AddComponent<Ui::Battle::PauseMenu::UiPauseMenu>();
    menu.ButtonVibration = engine::Ref(vibration);
    menu.ButtonSound = engine::Ref(sound);
    // Both icons of a switch occupy the same square, and which of them shows is left to the menu.
    // The names repeat under the two switches, so the references, not the names alone, tell them
    // apart.
    menu.ImageVibrationOn = engine::Ref(AddIcon("ImageOn", vibration));
    menu.ImageVibrationOff = engine::Ref(AddIcon("ImageOff", vibration));
    menu.ImageSoundOn = engine::Ref(AddIcon("ImageOn", sound));
    menu.ImageSoundOff = engine::Ref(AddIcon("ImageOff", sound));
}

std::shared_ptr<const engine::AnimatorController> BuildMatchResultAnimation() {
    auto table = std::make_shared<engine::AnimatorController>("MatchResult");
    table->AddState({MatchResultShowState, MatchResultShowSeconds, false, 1.f, {}});
    return table;
}

std::shared_ptr<const engine::AnimatorController> MatchResultAnimation() {
    // Built on the first call and shared by every later result window; the table is const, so no
    // user can alter it for the others.
    static const std::shared_ptr<const engine::AnimatorController> table = BuildMatchResultAnimation();
    return table;
}

// Answers the window and fills `message` with its text label, so one call supplies two fields of
// the result component.
GameObject& AddResultWindow(const char* name, GameObject& root, engine::Ref<engine::ui::Text>& message) {
    GameObject& window = Box(name, root, Middle, {0.f, 0.f}, {720.f, 360.f});
    // The window's background takes no presses; they go on to whatever lies under it.
    window.AddComponent<engine::ui::Image>().SetRaycastTarget(false);
    message = engine::Ref(Label("Message", window, Middle, {0.f, 0.f}, {680.f, 160.f}));
    return window;
}

void BuildMatchResult() {
    GameObject& root = RootCanvas(MatchResultRootName, MatchResultSortingOrder, false);
    // Must exist before the windows, because AddResultWindow writes straight into its message
    // fields.
    auto& result = root.AddComponent<Ui::Battle::UiMatchResult>();
    result.winWindow = engine::Ref(AddResultWindow("WinWindow", root, result.winMessage));
    result.loseWindow = engine::Ref(AddResultWindow("LoseWindow", root, result.loseMessage));
    // Still until the window shows.
    auto& animation = root.AddComponent<engine::Animator>();
    animation.SetController(MatchResultAnimation());
    animation.SetEnabled(false);
}

}  // namespace

void BuildBattleMenus() {
    // The menus need the scene's pointer routing; a scene that brings its own keeps it.
    if (engine::SceneManager::GetActiveScene().FindRoot("EventSystem") == nullptr) {
        // The lookup goes by root name alone, so this name has to stay equal to the one searched
        // for. BuildBattleHud uses the same name: if it ran earlier in the active scene, nothing
        // is added here.
        GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
    }
    BuildPauseButton();
    BuildPauseMenu();
    BuildMatchResult();
}

}  // namespace Script::Content
