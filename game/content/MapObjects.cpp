#include "game/content/MapObjects.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "game/battle/flow/ActivateByTotalRounds.h"
#include "game/battle/flow/BirdObject.h"
#include "game/battle/flow/MatchModeObjects.h"
#include "game/battle/flow/RunningObject.h"
#include "game/foundation/Enums.h"

namespace Script::Content {
namespace {

using engine::GameObject;

// Where the objects stand: the map's first common spawn point, or the world origin without one.
engine::Vector3 AnchorOf(const std::vector<GameObject*>& roots) {
    for (const char* listName : {"SpawnPoints", "SpawnPointsDeathMatch", "SpawnPointsTeamA"}) {
        const auto found = std::find_if(roots.begin(), roots.end(), [listName](GameObject* root) {
            return root != nullptr && root->Name() == listName;
        });
        if (found != roots.end() && (*found)->GetTransform().ChildCount() > 0) {
            return (*found)->GetTransform().GetChild(0)->Position();
        }
    }
    return {};
}

// The map objects are scenery: the soldiers' sight and bullets pass through them, and their bodies stand
// on the map's ground (the default layer) alone, so soldiers never bump into them and placing scenery
// leaves a battle as it was.
constexpr int SceneryLayer = 2;
constexpr int DefaultLayer = 0;

void KeepSceneryOnTheGroundAlone() {
    for (int layer = 0; layer < engine::LayerMask::LayerCount; ++layer) {
        engine::Physics::IgnoreLayerCollision(SceneryLayer, layer,
                                              layer != DefaultLayer && layer != SceneryLayer);
    }
}

GameObject& Place(const char* name, engine::Transform& parent, engine::Vector3 position) {
    GameObject& object = GameObject::Create(name, &parent);
    object.SetLayer(SceneryLayer);
    object.GetTransform().SetPosition(position);
    return object;
}

std::shared_ptr<const engine::AnimatorController> BirdController() {
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("Bird");
        made->AddParameter({.name = "Idle", .type = engine::AnimatorControllerParameterType::Trigger});
        made->AddParameter({.name = "Fly", .type = engine::AnimatorControllerParameterType::Trigger});
        return std::shared_ptr<const engine::AnimatorController>(made);
    }();
    return controller;
}

}  // namespace

void PlaceMapObjects(const std::vector<GameObject*>& roots) {
    KeepSceneryOnTheGroundAlone();
    engine::Transform& parent = GameObject::Create(MapObjectsRootName).GetTransform();
    const engine::Vector3 anchor = AnchorOf(roots);

    Place(FlagModeBannerName, parent, anchor + engine::Vector3{2.f, 0.f, 0.f})
        .AddComponent<Managers::MatchModeObjects>()
        .Mode = Enums::MatchMode::CaptureFlagTeam;
    Place(TeamModeBannerName, parent, anchor + engine::Vector3{-2.f, 0.f, 0.f})
        .AddComponent<Managers::MatchModeObjects>()
        .Mode = Enums::MatchMode::TeamMatch;

    auto& sign = Place(NewPlayerSignName, parent, anchor + engine::Vector3{0.f, 0.f, 2.f})
                     .AddComponent<Managers::ActivateByTotalRounds>();
    sign.activeIfRoundsLower = 3;
    sign.alwaysActivateInEditor = false;

    GameObject& bird = Place(BirdName, parent, anchor + engine::Vector3{4.f, 0.f, 4.f});
    // Its one collider is a trigger, which sight and bullets never hit; on the default layer it feels the
    // soldiers that scenery bodies ignore.
    bird.SetLayer(DefaultLayer);
    bird.AddComponent<engine::Animator>().SetController(BirdController());
    auto& trigger = bird.AddComponent<engine::CapsuleCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetRadius(3.f);
    trigger.SetHeight(6.f);
    bird.AddComponent<Managers::BirdObject>();

    // Lifted a little: it settles onto the ground under its own body.
    PlaceRunningAnimal(parent, anchor + engine::Vector3{0.f, 0.5f, -1.f});
}

GameObject& PlaceRunningAnimal(engine::Transform& parent, engine::Vector3 position) {
    GameObject& animal = Place(RunningAnimalName, parent, position);
    // The body sweeps its collider along the ground; without one it would sink through the map.
    auto& body = animal.AddComponent<engine::CapsuleCollider>();
    body.SetRadius(0.3f);
    body.SetHeight(0.8f);
    body.SetCenter({0.f, 0.4f, 0.f});
    animal.AddComponent<engine::KinematicBody>();
    animal.AddComponent<Managers::RunningObject>().moveSpeed = 2.f;
    return animal;
}

}  // namespace Script::Content
