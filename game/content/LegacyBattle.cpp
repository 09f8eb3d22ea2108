#include "game/content/LegacyBattle.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/legacy/AbilityDamageMultiplierPool.h"
#include "game/legacy/AbilitySloMoPool.h"
#include "game/legacy/AbilitySpeedPool.h"
#include "game/legacy/ActiveEnemiesManager.h"
#include "game/legacy/CharacterGolemBossPool.h"
#include "game/legacy/CharacterMageBossPool.h"
#include "game/legacy/CharacterTurtlePool.h"
#include "game/legacy/DropAtDead.h"
#include "game/legacy/EnemyAttack.h"
#include "game/legacy/EnemyMovement.h"
#include "game/legacy/EnemySetAnimationType.h"
#include "game/legacy/WeaponBfgPool.h"
#include "game/legacy/WeaponMachineGunPool.h"
#include "game/legacy/WeaponRiflePool.h"
#include "game/legacy/WeaponShotgunPool.h"

namespace Script::Content {
namespace {

using engine::GameObject;

constexpr const char* MedalTemplates[] = {
    "Legacy/Medals/DamageMultiplier", "Legacy/Medals/SloMo", "Legacy/Medals/Speed",   "Legacy/Medals/Bfg",
    "Legacy/Medals/MachineGun",       "Legacy/Medals/Rifle", "Legacy/Medals/Shotgun",
};

// The enemies' animation sets are picked by one integer parameter.
std::shared_ptr<const engine::AnimatorController> EnemyController() {
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("LegacyEnemy");
        made->AddParameter({.name = Enemy::EnemySetAnimationType::AnimationTypeParameter,
                            .type = engine::AnimatorControllerParameterType::Int});
        return std::shared_ptr<const engine::AnimatorController>(made);
    }();
    return controller;
}

void BuildEnemy(GameObject& enemy) {
    enemy.AddComponent<engine::Animator>().SetController(EnemyController());
    auto& drop = enemy.AddComponent<Enemy::DropAtDead>();
    drop.none = true;
    drop.noneWeight = 1;
    enemy.AddComponent<Characters::CharacterDependencies>();
    enemy.AddComponent<Enemy::EnemyAttack>();
    enemy.AddComponent<Enemy::EnemyMovement>();
    enemy.AddComponent<Enemy::EnemySetAnimationType>();
}

// A pool object with its one placed instance, whose name is the template the pool makes more from.
// It is placed inactive: an enemy's components start only when the pool hands it out.
GameObject& PlacePoolObject(const char* poolName, const char* templateName, bool enemy) {
    GameObject& object = GameObject::Create(poolName);
    object.SetActive(false);
    GameObject& child = GameObject::Create(templateName, &object.GetTransform());
    child.SetActive(false);
    if (enemy) {
        BuildEnemy(child);
    }
    return object;
}

template <class Pool>
Pool& PlacePool(const char* poolName, const char* templateName, bool enemy = false) {
    GameObject& object = PlacePoolObject(poolName, templateName, enemy);
    auto& pool = object.AddComponent<Pool>();
    object.SetActive(true);
    return pool;
}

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
    PlacePool<Utils::Input::CharacterGolemBossPool>("CharacterGolemBossPool", LegacyGolemTemplate, true);
    PlacePool<Utils::Input::CharacterMageBossPool>("CharacterMageBossPool", LegacyMageTemplate, true);

    // The turtles' limit is the scene's to set, so it goes in before the pool wakes.
    GameObject& turtles = PlacePoolObject("CharacterTurtlePool", LegacyTurtleTemplate, true);
    turtles.AddComponent<Utils::Input::CharacterTurtlePool>().MaxInstances = LegacyTurtleLimit;
    turtles.SetActive(true);
}

}  // namespace

std::string LegacyBattleSceneName(int number) {
    return "BattleScene" + std::to_string(number);
}

void RegisterLegacyBattleScenes() {
    for (const char* medal : MedalTemplates) {
        engine::Resources::RegisterTemplate(medal, [](GameObject&) {});
    }
    for (const char* enemy : {LegacyGolemTemplate, LegacyMageTemplate, LegacyTurtleTemplate}) {
        engine::Resources::RegisterTemplate(enemy, BuildEnemy);
    }
    for (int number = 1; number <= LegacyBattleSceneCount; ++number) {
        engine::SceneRegistry::Register(LegacyBattleSceneName(number), BuildLegacyBattleScene);
    }
}

}  // namespace Script::Content
