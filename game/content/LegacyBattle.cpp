/*
 * Builds the battle levels in code: an enemies registry, ten object pools with one inactive
 * instance apiece, the player's boosts and a canvas with the level's widgets.
 * RegisterLegacyBattleScenes must run before a level opens, since it supplies both the scenes and
 * the templates the pools grow from. After that, events carry control: a health change moves the
 * shared enemy bar, a boss's death opens the level-completed window, the stopped roulette strip
 * reveals the next button, and that button advances the level and loads it.
 */
#include "game/content/LegacyBattle.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/content/LegacyUi.h"
#include "game/legacy/AbilityDamageMultiplierPool.h"
#include "game/legacy/AbilitySloMoPool.h"
#include "game/legacy/AbilitySpeedPool.h"
#include "game/legacy/ActiveEnemiesManager.h"
#include "game/legacy/BattleSceneSelector.h"
#include "game/legacy/CharacterGolemBossPool.h"
#include "game/legacy/CharacterMageBossPool.h"
#include "game/legacy/CharacterTurtlePool.h"
#include "game/legacy/DropAtDead.h"
#include "game/legacy/EnemyAttack.h"
#include "game/legacy/EnemyMovement.h"
#include "game/legacy/EnemySetAnimationType.h"
#include "game/legacy/GridLayout.h"
#include "game/legacy/PlayerAbilities.h"
#include "game/legacy/SceneLoaderParameters.h"
#include "game/legacy/UiAbilityStats.h"
#include "game/legacy/UiEnemyHp.h"
#include "game/legacy/UiLevelCompleted.h"
#include "game/legacy/UiPauseMenu.h"
#include "game/legacy/UiRoulette.h"
#include "game/legacy/UiRouletteSetPrizeSizes.h"
#include "game/legacy/UiRouletteSetRouletteItemSize.h"
#include "game/legacy/WeaponBfgPool.h"
#include "game/legacy/WeaponMachineGunPool.h"
#include "game/legacy/WeaponRiflePool.h"
#include "game/legacy/WeaponShotgunPool.h"

namespace Script::Content {
namespace {

using engine::GameObject;
using LegacyUi::AddButton;
using LegacyUi::AddFullScreenGroup;
using LegacyUi::AddLabel;
using LegacyUi::AddSlider;
using LegacyUi::Box;
using Ui::Hangar::Skelvar_Legacy::GridLayout;
using Ui::Hangar::Skelvar_Legacy::UiAbilityStats;
using Ui::Hangar::Skelvar_Legacy::UiEnemyHp;
using Ui::Hangar::Skelvar_Legacy::UiLevelCompleted;
using Ui::Hangar::Skelvar_Legacy::UiPauseMenu;
using Ui::Hangar::Skelvar_Legacy::UiRoulette;
using Ui::Hangar::Skelvar_Legacy::UiRouletteSetPrizeSizes;
using Ui::Hangar::Skelvar_Legacy::UiRouletteSetRouletteItemSize;
using Utils::Input::VardleButtonBase;

// The order is fixed: BuildLegacyBattleScene picks entries by index, from 0 for the damage
// multiplier to 6 for the shotgun, so moving an entry here gives a pool another pool's template.
constexpr const char* MedalTemplates[] = {
    "Legacy/Medals/DamageMultiplier", "Legacy/Medals/SloMo", "Legacy/Medals/Speed",   "Legacy/Medals/Bfg",
    "Legacy/Medals/MachineGun",       "Legacy/Medals/Rifle", "Legacy/Medals/Shotgun",
};

// The enemies' animation sets are picked by one integer parameter.
std::shared_ptr<const engine::AnimatorController> EnemyController() {
    // Built on the first call and then shared by the enemies, which is why it is handed out as
    // const.
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("LegacyEnemy");
        made->AddParameter({.name = Enemy::EnemySetAnimationType::AnimationTypeParameter,
                            .type = engine::AnimatorControllerParameterType::Int});
        return std::shared_ptr<const engine::AnimatorController>(made);
    }();
    return controller;
}

// The level's enemy bar follows the last enemy hit, and hides when that enemy dies.
void ShowOnEnemyBar(float healthPercent) {
    // The bar is looked up at each change and not captured when an enemy is built, because the
    // scene places its enemies before the canvas that holds the bar. With no bar the change is
    // ignored.
    const engine::Ref<UiEnemyHp> bar = UiEnemyHp::instance;
    if (!bar) {
        return;
    }
    if (healthPercent > 0.f) {
        bar->SetValue(healthPercent);
    } else {
        bar->HideBar();
    }
}

void BuildEnemy(GameObject& enemy, int startingHealth, bool boss) {
    enemy.AddComponent<engine::Animator>().SetController(EnemyController());
    auto& drop = enemy.AddComponent<Enemy::DropAtDead>();
    drop.none = true;
    drop.noneWeight = 1;
    enemy.AddComponent<Characters::CharacterDependencies>();
    auto& health = enemy.AddComponent<Characters::CharacterHealth>();
    // These fields are set before Initialize, which takes the starting values from them.
    health.startingHealth = startingHealth;
    health.startingArmor = 0;
    health.canUseFirstAid = false;
    health.maxFirstAidCount = 0;
    health.showHealthInBar = false;
    health.Initialize();
    // Attached after the starting value so that only hits move the bar.
    health.CurrentHealthPercent.Changed += ShowOnEnemyBar;
    // A second listener beside the bar's. Hits that leave the boss alive raise the same event,
    // hence the test: going from 3000 health to 1500 does nothing here, and the hit that empties
    // it opens the window.
    if (boss) {
        health.CurrentHealthPercent.Changed += [](float healthPercent) {
            if (healthPercent <= 0.f) {
                ShowLegacyLevelCompleted();
            }
        };
    }
    enemy.AddComponent<Enemy::EnemyAttack>();
    enemy.AddComponent<Enemy::EnemyMovement>();
    enemy.AddComponent<Enemy::EnemySetAnimationType>();
}

void BuildBoss(GameObject& enemy) {
    BuildEnemy(enemy, LegacyBossHealth, true);
}

void BuildTurtle(GameObject& enemy) {
    BuildEnemy(enemy, LegacyTurtleHealth, false);
}

// A pool object with its one placed instance, whose name is the template the pool makes more from.
// It is placed inactive: an enemy's components start only when the pool hands it out.
GameObject& PlacePoolObject(const char* poolName, const char* templateName, void (*build)(GameObject&)) {
    // Both objects are switched off right after creation, ahead of the components put on them, so
    // neither the enemy's parts nor the pool wake early. The parent is returned still inactive,
    // and the caller adds the pool component and activates it. A null build, as for the medals,
    // leaves the child bare.
    GameObject& object = GameObject::Create(poolName);
    object.SetActive(false);
    GameObject& child = GameObject::Create(templateName, &object.GetTransform());
    child.SetActive(false);
    if (build != nullptr) {
        build(child);
    }
    return object;
}

// Adds the pool to the inactive parent and then switches the parent on, so the pool wakes with its
// child already in place. The child's own flag stays false. A pool that needs fields set before
// waking can't come through here, as it is already active on return.
template <class Pool>
Pool& PlacePool(const char* poolName, const char* templateName, void (*build)(GameObject&) = nullptr) {
    GameObject& object = PlacePoolObject(poolName, templateName, build);
    auto& pool = object.AddComponent<Pool>();
    object.SetActive(true);
    return pool;
}

// Adds a component whose fields are scene data: they are set before it wakes.
template <class T, class Wire>
T& AddWired(GameObject& object, Wire wire) {
    // The earlier state is remembered and put back, so an object that was inactive stays so.
    // Switching off must come before AddComponent: on an active object the component would wake
    // before wire had filled its fields.
    const bool active = object.ActiveSelf();
    object.SetActive(false);
    T& component = object.AddComponent<T>();
    wire(component);
    object.SetActive(active);
    return component;
}

GameObject& AddBlocker(const char* name, GameObject& parent) {
    GameObject& object = AddFullScreenGroup(name, parent).GetGameObject();
    object.AddComponent<engine::ui::Image>();
    return object;
}

void BuildPauseMenu(GameObject& canvas, GameObject& abilityStats) {
    GameObject& root = GameObject::CreateUi("PauseMenu", &canvas.GetTransform());
    root.GetRectTransform()->Stretch();
    VardleButtonBase& pause = AddButton("ButtonPause", root, {800.f, 450.f});
    AddLabel("Label", pause.GetGameObject(), {0.f, 0.f}).SetText("Pause");
    GameObject& popup = AddBlocker("Popup", root);
    AddLabel("Title", popup, {0.f, 150.f}).SetText("Leave the level?");
    VardleButtonBase& leave = AddButton("ButtonLeaveYes", popup, {-150.f, 0.f});
    AddLabel("Label", leave.GetGameObject(), {0.f, 0.f}).SetText("Yes");
    VardleButtonBase& stay = AddButton("ButtonLeaveNo", popup, {150.f, 0.f});
    AddLabel("Label", stay.GetGameObject(), {0.f, 0.f}).SetText("No");
    // The buttons and the popup are built first, so their references are ready when the menu wakes
    // as root is switched back on.
    AddWired<UiPauseMenu>(root, [&](UiPauseMenu& menu) {
        menu.ButtonPause = pause;
        menu.ButtonLeaveYes = leave;
        menu.ButtonLeaveNo = stay;
        menu.PopupElements.push_back(popup);
        // The pause button and the boost timers give way to the popup.
        menu.hideOnActive.push_back(pause.GetGameObject());
        menu.hideOnActive.push_back(abilityStats);
    });
}

// Returns the panel and hands back its slider through the reference argument, so one call fills a
// matching pair of UiAbilityStats fields.
GameObject& AddAbilityPanel(const char* name, const char* sliderName, const char* title, GameObject& parent,
                            float y, engine::Ref<engine::ui::Slider>& slider) {
    GameObject& panel = Box(name, parent, {0.f, y}, {400.f, 80.f});
    panel.AddComponent<engine::ui::Image>().SetRaycastTarget(false);
    AddLabel("Title", panel, {-100.f, 0.f}).SetText(title);
    slider = AddSlider(sliderName, panel, {80.f, 0.f}, {200.f, 20.f});
    return panel;
}

GameObject& BuildAbilityStats(GameObject& canvas) {
    GameObject& root = Box("AbilityStats", canvas, {-700.f, 350.f}, {400.f, 200.f});
    auto& stats = root.AddComponent<UiAbilityStats>();
    // The two panels are 80 high and placed at 50 and -50, 100 apart, which leaves 20 between
    // them.
    stats.damagePanel =
        AddAbilityPanel("DamagePanel", "DamageSlider", "Damage", root, 50.f, stats.damageSlider);
    stats.sloMoPanel =
        AddAbilityPanel("SloMoPanel", "SloMoSlider", "Slow motion", root, -50.f, stats.sloMoSlider);
    return root;
}

void BuildEnemyHp(GameObject& canvas) {
    GameObject& root = Box("EnemyHp", canvas, {0.f, 450.f}, {600.f, 40.f});
    engine::ui::Slider& bar = AddSlider("Slider", root, {0.f, 0.f}, {600.f, 30.f});
    // The two fields name the same widget, once as an object and once as a component, so they have
    // to be changed together.
    AddWired<UiEnemyHp>(root, [&](UiEnemyHp& hp) {
        hp.sliderObject = bar.GetGameObject();
        hp.slider = bar;
    });
}

// A grid object filling `parent`, with `cells` plain images laid on it.
GameObject& AddImageGrid(const char* name, const char* cellName, int cells, GameObject& parent) {
    GameObject& grid = GameObject::CreateUi(name, &parent.GetTransform());
    grid.GetRectTransform()->Stretch();
    for (int index = 0; index < cells; ++index) {
        GameObject::CreateUi(cellName, &grid.GetTransform())
            .AddComponent<engine::ui::Image>()
            .SetRaycastTarget(false);
    }
    grid.AddComponent<GridLayout>();
    return grid;
}

// A strip of items scrolling through the roulette's frame, and the grid of prizes it may land on.
UiRouletteSetRouletteItemSize& BuildRoulette(GameObject& window) {
    GameObject& frame = Box("Roulette", window, {0.f, 200.f}, {600.f, 240.f});
    frame.AddComponent<UiRoulette>();
    constexpr int StripItems = 20;
    auto& strip =
        AddImageGrid("Strip", "Item", StripItems, frame).AddComponent<UiRouletteSetRouletteItemSize>();

    // The prizes get a board of their own below the strip's frame: the frame spans 80 to 320 and
    // the board -300 to 0, so the two do not overlap.
    GameObject& board = Box("PrizeBoard", window, {0.f, -150.f}, {600.f, 300.f});
    constexpr int PrizeCells = 12;
    AddImageGrid("Prizes", "Prize", PrizeCells, board).AddComponent<UiRouletteSetPrizeSizes>();
    return strip;
}

void BuildLevelCompleted(GameObject& canvas) {
    GameObject& window = AddBlocker(LegacyLevelCompletedName, canvas);
    // Switched off before anything is added, so UiLevelCompleted and the roulette start when
    // ShowLegacyLevelCompleted opens the window and not when the level loads.
    window.SetActive(false);
    window.AddComponent<UiLevelCompleted>();
    AddLabel("Title", window, {0.f, 400.f}).SetText("Level completed");
    const engine::Ref<UiRouletteSetRouletteItemSize> strip = BuildRoulette(window);
    VardleButtonBase& next = AddButton("ButtonNext", window, {0.f, -400.f});
    AddLabel("Label", next.GetGameObject(), {0.f, 0.f}).SetText("Next");
    next.Hide();
    const engine::Ref<VardleButtonBase> nextRef = next;
    // The stopped strip calls this on later frames too, so it must bear repeating. The Ref is
    // tested because the call comes long after this function has returned.
    strip->callback = [nextRef] {
        if (nextRef) {
            nextRef->Show(true);
        }
    };
    next.Subscribe([strip, nextRef] {
        // One level step per win: the stopped strip would show the button again on the next frame.
        if (strip) {
            // An empty function takes the old one's place, so the strip still has something to
            // call.
            strip->callback = [] {};
        }
        if (nextRef) {
            nextRef->Hide();
        }
        // The step to the next level has to come before the load; the other way round, the level
        // just won would be loaded again.
        Utils::BattleSceneSelector::CurrentSceneCompleted();
        Utils::SceneLoaders::SceneLoaderParameters::LoadCurrentBattleScene();
    });
}

void BuildLevelCanvas() {
    GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
    GameObject& canvas = GameObject::CreateUi(LegacyLevelCanvasName);
    canvas.AddComponent<engine::ui::Canvas>();
    BuildEnemyHp(canvas);
    // Kept for the pause menu, which hides these timers while its popup is open, so this panel has
    // to be built before that menu.
    GameObject& abilityStats = BuildAbilityStats(canvas);
    BuildLevelCompleted(canvas);
    // Last, so that the popup lies over everything else.
    BuildPauseMenu(canvas, abilityStats);
}

// One builder serves all six level names. The level number does not reach it, so the levels share
// the same set of objects.
void BuildLegacyBattleScene() {
    GameObject::Create(LegacyEnemiesRegistryName).AddComponent<Managers::ActiveEnemiesManager>();
    PlacePool<Pools::MedalPools::AbilityDamageMultiplierPool>("AbilityDamageMultiplierPool",
                                                              MedalTemplates[0]);
    PlacePool<Pools::MedalPools::AbilitySloMoPool>("AbilitySloMoPool", MedalTemplates[1]);
    PlacePool<Pools::MedalPools::AbilitySpeedPool>("AbilitySpeedPool", MedalTemplates[2]);
    PlacePool<Pools::MedalPools::WeaponBfgPool>("WeaponBfgPool", MedalTemplates[3]);
    PlacePool<Pools::MedalPools::WeaponMachineGunPool>("WeaponMachineGunPool", MedalTemplates[4]);
    PlacePool<Pools::MedalPools::WeaponRiflePool>("WeaponRiflePool", MedalTemplates[5]);
    PlacePool<Pools::MedalPools::WeaponShotgunPool>("WeaponShotgunPool", MedalTemplates[6]);
    // Golem and mage differ here in pool type and template name alone; BuildBoss gives both the
    // same health and the listener that ends the level.
    PlacePool<Utils::Input::CharacterGolemBossPool>("CharacterGolemBossPool", LegacyGolemTemplate, BuildBoss);
    PlacePool<Utils::Input::CharacterMageBossPool>("CharacterMageBossPool", LegacyMageTemplate, BuildBoss);

    // The turtles' limit is the scene's to set, so it goes in before the pool wakes.
    GameObject& turtles = PlacePoolObject("CharacterTurtlePool", LegacyTurtleTemplate, BuildTurtle);
    // PlacePool would return a pool that is already active, too late for this value. So the steps
    // are spelled out: 8 is stored while the object is inactive, and the next line wakes the pool.
    turtles.AddComponent<Utils::Input::CharacterTurtlePool>().MaxInstances = LegacyTurtleLimit;
    turtles.SetActive(true);

    GameObject::Create(LegacyPlayerName).AddComponent<Player::PlayerAbilities>();
    BuildLevelCanvas();
}

}  // namespace

// The number is not checked: 3 gives BattleScene3, while 0 or 7 gives a name that
// RegisterLegacyBattleScenes does not register.
std::string LegacyBattleSceneName(int number) {
    return "BattleScene" + std::to_string(number);
}

void ShowLegacyLevelCompleted() {
    GameObject* canvas = GameObject::Find(LegacyLevelCanvasName);
    // The window is inactive until this runs, so it is reached as a child of the active canvas. If
    // either is absent, an error is logged and nothing opens. A repeated call, as when a second
    // boss dies, leaves the window open.
    engine::Transform* window = canvas ? canvas->GetTransform().Find(LegacyLevelCompletedName) : nullptr;
    if (window == nullptr) {
        engine::Log::Error("[LegacyBattle] No level-completed window in the open level");
        return;
    }
    window->GetGameObject().SetActive(true);
}

void RegisterLegacyBattleScenes() {
    // Template names must equal those given to the pools' placed children, since a pool makes more
    // from its child's name. Using the same builders in both places keeps later enemies like the
    // first one. Medals get an empty builder, matching their bare placed child.
    for (const char* medal : MedalTemplates) {
        engine::Resources::RegisterTemplate(medal, [](GameObject&) {});
    }
    engine::Resources::RegisterTemplate(LegacyGolemTemplate, BuildBoss);
    engine::Resources::RegisterTemplate(LegacyMageTemplate, BuildBoss);
    engine::Resources::RegisterTemplate(LegacyTurtleTemplate, BuildTurtle);
    for (int number = 1; number <= LegacyBattleSceneCount; ++number) {
        engine::SceneRegistry::Register(LegacyBattleSceneName(number), BuildLegacyBattleScene);
    }
}

}  // namespace Script::Content
