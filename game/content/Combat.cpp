/*
 * Builds the battle's combat objects in code: templates for the grenade, the explosion and the
 * pick-ups, the pools seeded from them, and the components a loaded map's objects need.
 * Registration has to come first, because a pool gets its first instance by looking up a
 * template's path, and the builder stored under that path puts the components on the new object.
 * Map installation is a separate pass over the loaded roots: it marks jump zones at whatever depth
 * they lie and turns the places under "PickUps" into spawners according to their map properties.
 */
#include "game/content/Combat.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/nav/MapObjectProperties.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/realtime/NetworkView.h"
#include "game/battle/character/ExplosionController.h"
#include "game/battle/character/GrenadeController.h"
#include "game/battle/flow/ActivePickableManagers.h"
#include "game/battle/flow/ExplosionPool.h"
#include "game/battle/flow/GrenadePool.h"
#include "game/battle/flow/JumpObstacleController.h"
#include "game/battle/flow/MatchModeObjects.h"
#include "game/battle/flow/PickableAmmoPool.h"
#include "game/battle/flow/PickableFirstAidPool.h"
#include "game/battle/flow/PickableFlagPool.h"
#include "game/battle/flow/PickableGrenadePool.h"
#include "game/battle/flow/PickableObject.h"
#include "game/battle/flow/PickablePoolSelector.h"
#include "game/battle/flow/SpawnPickableObjectsManager.h"

namespace Script::Content {

namespace {

using engine::GameObject;
using Enums::PickableObjects;

void BuildGrenade(GameObject& root) {
    // A kinematic body makes the grenade's touches collision events; the flight places it each frame.
    root.AddComponent<engine::KinematicBody>().SetIsKinematic(true);
    // Not made a trigger, unlike the explosion and the pick-ups, so that touches arrive as
    // collisions rather than overlaps.
    root.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    root.AddComponent<Weapons::GrenadeController>();
}

void BuildExplosion(GameObject& root) {
    // The body lets the volume see static props as well as characters.
    root.AddComponent<engine::KinematicBody>().SetIsKinematic(true);
    auto& volume = root.AddComponent<engine::SphereCollider>();
    volume.SetIsTrigger(true);
    // The damage limit of 1000 / 120 is about 8.33 units, so a radius of 8.5 reaches slightly past
    // it and the volume itself does not cut the damage short.
    volume.SetRadius(ExplosionRadius);
    root.AddComponent<engine::AudioSource>().SetClip(engine::AudioClip::Make("Explosion", 2.f));
    root.AddComponent<Weapons::ExplosionController>();
}

void BuildPickable(GameObject& root, PickableObjects type) {
    root.SetTag("Pickable");
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetRadius(0.75f);
    // Raised by 0.5 with a radius of 0.75, the unscaled sphere spans from 0.25 below the object's
    // origin to 1.25 above it.
    trigger.SetCenter({0.f, 0.5f, 0.f});
    root.AddComponent<Managers::PickableObject>().type = type;
    // Online the room's master places the pick-ups over the network; the view is what takes them to the
    // other clients (offline it is inert).
    root.AddComponent<engine::realtime::NetworkView>();
}

template <typename Pool>
void BuildPool(const char* name, const std::string& templatePath, engine::Transform* parent) {
    GameObject& pool = GameObject::Create(name, parent);
    // The pool reads its first child's name when it wakes, so the child comes before the component.
    GameObject* first = engine::Objects::Instantiate(templatePath, &pool.GetTransform());
    // Without an instance there is no child name for the pool to read, so the object is left
    // without its pool component.
    if (first == nullptr) {
        return;
    }
    // The child's name is how the pool learns which template it serves, so it has to be the exact
    // path.
    first->SetName(templatePath);
    first->SetActive(false);
    pool.AddComponent<Pool>();
}

// Walks the whole subtree, so a zone nested inside another object, even inside another zone, is
// found too. Only the direct children of a zone become its look objects.
void InstallJumpObstacles(GameObject& object) {
    if (object.CompareTag("JumpObstacle")) {
        auto& obstacle = object.AddComponent<Managers::JumpObstacleController>();
        for (const auto& look : object.Children()) {
            obstacle.lookObjects.push_back(&look->GetTransform());
        }
    }
    for (const auto& child : object.Children()) {
        InstallJumpObstacles(*child);
    }
}

// A place with a "mode" serves that match mode only: its mode marker comes first on the object, so that
// in other modes it hides the place before the spawner would start.
bool InstallModeMarker(GameObject& place, const engine::MapObjectProperties& properties) {
    // True tells InstallSpawners to go on; a place without the property gets no marker and so is
    // not tied to a mode.
    if (!properties.Has("mode")) {
        return true;
    }
    const std::string mode = properties.GetString("mode");
    for (const auto& entry : Enums::MatchModeNames) {
        if (entry.name == mode) {
            place.AddComponent<Managers::MatchModeObjects>().Mode = entry.member;
            return true;
        }
    }
    engine::Log::Error("[Maps] The pick-up place {0} names the unknown match mode \"{1}\"; it is left out",
                       place.Name(), mode);
    return false;
}

// Looks at the direct children only. A place without map properties is skipped silently, while an
// unknown mode is logged and skipped.
void InstallSpawners(GameObject& pickUps) {
    for (const auto& place : pickUps.Children()) {
        const auto* properties = place->GetComponent<engine::MapObjectProperties>();
        if (properties == nullptr || !InstallModeMarker(*place, *properties)) {
            continue;
        }
        const std::string kind = properties->GetString("type");
        // The kind is matched by its exact name; a text that matches no entry leaves the place
        // without a spawner.
        for (const auto& entry : Enums::PickableObjectsNames) {
            if (entry.name != kind) {
                continue;
            }
            auto& spawner = place->AddComponent<Managers::SpawnPickableObjectsManager>();
            spawner.type = entry.member;
            spawner.maxCount = properties->GetInt("maxCount");
            spawner.CollectChild();
        }
    }
}

}  // namespace

void InstallMapCombatObjects(const std::vector<GameObject*>& mapRoots) {
    for (GameObject* root : mapRoots) {
        if (root == nullptr) {
            continue;
        }
        // Jump zones are sought under each root, spawners only under a root named exactly
        // "PickUps".
        InstallJumpObstacles(*root);
        if (root->Name() == "PickUps") {
            InstallSpawners(*root);
        }
    }
}

void RegisterCombatTemplates() {
    engine::Resources::RegisterTemplate(GrenadeTemplate, BuildGrenade);
    engine::Resources::RegisterTemplate(ExplosionTemplate, BuildExplosion);
    for (const PickableObjects type : {PickableObjects::Grenade, PickableObjects::Ammo,
                                       PickableObjects::FirstAid, PickableObjects::Flag}) {
        // The type is captured by value, since the stored builder runs after the loop variable is
        // gone. BuildBattlePools asks the same GetPrefabName for its paths, which keeps both sides
        // in agreement.
        engine::Resources::RegisterTemplate(Pools::PickablePoolSelector::GetPrefabName(type),
                                            [type](GameObject& root) { BuildPickable(root, type); });
    }
}

void BuildBattlePools(engine::Transform* parent) {
    using Pools::PickablePoolSelector;
    BuildPool<Pools::PickableAmmoPool>("PickableAmmoPool",
                                       PickablePoolSelector::GetPrefabName(PickableObjects::Ammo), parent);
    BuildPool<Pools::PickableFirstAidPool>(
        "PickableFirstAidPool", PickablePoolSelector::GetPrefabName(PickableObjects::FirstAid), parent);
    BuildPool<Pools::PickableFlagPool>("PickableFlagPool",
                                       PickablePoolSelector::GetPrefabName(PickableObjects::Flag), parent);
    BuildPool<Pools::PickableGrenadePool>(
        "PickableGrenadePool", PickablePoolSelector::GetPrefabName(PickableObjects::Grenade), parent);
    BuildPool<Pools::ExplosionPool>("ExplosionPool", ExplosionTemplate, parent);
    BuildPool<Pools::GrenadePool>("GrenadePool", GrenadeTemplate, parent);
    // The registry needs no template or first child, so it is created directly rather than through
    // BuildPool.
    GameObject::Create("ActivePickableManagers", parent).AddComponent<Managers::ActivePickableManagers>();
}

}  // namespace Script::Content
