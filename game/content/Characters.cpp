#include "game/content/Characters.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/realtime/NetworkView.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/bots/OnBotCharacterDead.h"
#include "game/battle/camera/CameraFacingBillboard.h"
#include "game/battle/character/CharacterActivity.h"
#include "game/battle/character/CharacterAimToUi.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterGrenadeToUi.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterHealthToUiAsMainPlayer.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/battle/character/CharacterJumpObstacleToUi.h"
#include "game/battle/character/CharacterMovements.h"
#include "game/battle/character/CharacterPickFunction.h"
#include "game/battle/character/CharacterReloadToUi.h"
#include "game/battle/character/NetworkPlayer.h"
#include "game/battle/character/OnPlayerCharacterDead.h"
#include "game/battle/character/PlayerAimingModule.h"
#include "game/battle/character/PlayerMovementInput.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/view/CharacterViewBody.h"
#include "game/battle/view/CharacterViewHat.h"
#include "game/battle/view/CharacterViewHead.h"
#include "game/battle/view/CharacterViewHeathBar.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/battle/view/CharacterViewLegs.h"
#include "game/content/BattleHud.h"
#include "game/content/Weapons.h"
#include "game/data/catalogue/LoadableObjectsDictionary.h"
#include "game/tutorial/RestartCurrentLevelOnCharacterDead.h"
#include "game/tutorial/ShowSolutionReloadingOnCharacterDead.h"

namespace Script::Content {

namespace {

using engine::AnimatorConditionMode;
using engine::GameObject;
using engine::LayerMask;
using engine::Vector2;
using engine::Vector3;

// The layer "Shootable", named on first use in the first free user layer unless the project named it.
int ShootableLayer() {
    if (const int layer = LayerMask::NameToLayer(ShootableLayerName); layer >= 0) {
        return layer;
    }
    for (int layer = 8; layer < LayerMask::LayerCount; ++layer) {
        if (LayerMask::LayerToName(layer).empty()) {
            LayerMask::SetLayerName(layer, ShootableLayerName);
            return layer;
        }
    }
    engine::Log::Error("[Characters] No free layer for \"Shootable\"; soldiers stay on \"Default\".");
    return 0;
}

// The skeleton the skinned parts bind to: the hips carry the upper body and the two legs.
struct Skeleton {
    engine::Transform* hips = nullptr;
    std::vector<engine::Transform*> upperBody;  // hips first
    std::vector<engine::Transform*> legs;       // hips first
};

Skeleton BuildSkeleton(GameObject& root) {
    Skeleton skeleton;
    GameObject& hips = GameObject::Create("Hips", &root.GetTransform());
    hips.GetTransform().SetLocalPosition({0.f, 0.95f, 0.f});
    skeleton.hips = &hips.GetTransform();
    skeleton.upperBody.push_back(skeleton.hips);
    skeleton.legs.push_back(skeleton.hips);

    engine::Transform* parent = skeleton.hips;
    for (const char* bone : {"Spine", "Chest", "Neck"}) {
        GameObject& object = GameObject::Create(bone, parent);
        object.GetTransform().SetLocalPosition({0.f, 0.2f, 0.f});
        parent = &object.GetTransform();
        skeleton.upperBody.push_back(parent);
    }
    struct LegBones {
        const char* upLeg;
        const char* leg;
        float side;
    };
    for (const LegBones& bones :
         {LegBones{"LeftUpLeg", "LeftLeg", -0.12f}, LegBones{"RightUpLeg", "RightLeg", 0.12f}}) {
        GameObject& upLeg = GameObject::Create(bones.upLeg, skeleton.hips);
        upLeg.GetTransform().SetLocalPosition({bones.side, -0.05f, 0.f});
        GameObject& leg = GameObject::Create(bones.leg, &upLeg.GetTransform());
        leg.GetTransform().SetLocalPosition({0.f, -0.45f, 0.f});
        skeleton.legs.push_back(&upLeg.GetTransform());
        skeleton.legs.push_back(&leg.GetTransform());
    }
    return skeleton;
}

// Children the later parts of a soldier hang on: the weapon mount and the four appearance holders.
void BuildSoldierChildren(GameObject& root) {
    GameObject& mount = GameObject::Create("WeaponMountPoint", &root.GetTransform());
    mount.GetTransform().SetLocalPosition({0.2f, 1.35f, 0.35f});
    mount.AddComponent<Characters::WeaponMountPoint>();

    const Skeleton skeleton = BuildSkeleton(root);
    auto& body =
        GameObject::Create("Body", &root.GetTransform()).AddComponent<CharacterView::CharacterViewBody>();
    body.rootBone = skeleton.hips;
    body.bones = skeleton.upperBody;
    GameObject& hat = GameObject::Create("Hat", &root.GetTransform());
    hat.GetTransform().SetLocalPosition({0.f, SoldierHeight - 0.05f, 0.f});
    hat.AddComponent<CharacterView::CharacterViewHat>();
    GameObject& head = GameObject::Create("Head", &root.GetTransform());
    head.GetTransform().SetLocalPosition({0.f, SoldierHeight - 0.25f, 0.f});
    head.AddComponent<CharacterView::CharacterViewHead>();
    auto& legs =
        GameObject::Create("Legs", &root.GetTransform()).AddComponent<CharacterView::CharacterViewLegs>();
    legs.rootBone = skeleton.hips;
    legs.bones = skeleton.legs;
}

// The flag a carrier shows on his back; hidden until he takes one.
GameObject& BuildCarriedFlag(GameObject& root) {
    GameObject& flag = GameObject::Create("Flag", &root.GetTransform());
    flag.GetTransform().SetLocalPosition({0.f, 1.4f, -0.3f});
    auto& renderer = flag.AddComponent<engine::MeshRenderer>();
    renderer.mesh = "CarriedFlag";
    renderer.SetSharedMaterial(CharacterMaterial());
    return flag;
}

// One appearance part: the mesh named after its resource, drawn with the soldier material.
template <typename MeshKind>
void BuildAppearancePart(GameObject& root, const std::string& name) {
    auto& renderer = root.AddComponent<MeshKind>();
    renderer.mesh = name;
    renderer.SetSharedMaterial(CharacterMaterial());
}

template <typename MeshKind>
void RegisterAppearanceParts(const std::string& folder, const std::vector<std::string>& addresses) {
    for (const std::string& name : addresses) {
        engine::Resources::RegisterTemplate(
            folder + name, [name](GameObject& root) { BuildAppearancePart<MeshKind>(root, name); });
    }
}

engine::ui::Image& AddBarFill(GameObject& bar, const char* name, float top) {
    GameObject& fill = GameObject::CreateUi(name, &bar.GetTransform());
    fill.GetRectTransform()->SetBox({0.5f, 0.5f}, {0.f, top}, {1.f, 0.1f});
    auto& image = fill.AddComponent<engine::ui::Image>();
    image.SetType(engine::ui::Image::Type::Filled);
    image.SetRaycastTarget(false);
    return image;
}

// The world-space bar over the head; the health component decides whether it shows.
void BuildHealthBar(GameObject& root) {
    GameObject& canvasObject = GameObject::CreateUi("HealthBar", &root.GetTransform());
    canvasObject.GetTransform().SetLocalPosition({0.f, SoldierHeight + 0.3f, 0.f});
    canvasObject.AddComponent<engine::ui::Canvas>().SetRenderMode(engine::ui::RenderMode::WorldSpace);
    canvasObject.AddComponent<Utils::CameraFacingBillboard>().setMainCameraForCanvas = true;
    GameObject& bar = GameObject::CreateUi("Bar", &canvasObject.GetTransform());
    bar.SetActive(false);
    auto& view = canvasObject.AddComponent<CharacterView::CharacterViewHeathBar>();
    view.healthBar = bar;
    view.healthBarSlider = AddBarFill(bar, "Health", 0.f);
    view.armorBarSlider = AddBarFill(bar, "Armor", 0.12f);
}

// Hit sparks, moved to each hit point.
engine::ParticleSystem& BuildHitParticles(GameObject& root) {
    GameObject& object = GameObject::Create("HitParticles", &root.GetTransform());
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.SetPlayOnAwake(false);
    system.SetLoop(false);
    system.SetDuration(0.001f);
    system.SetRateOverTime(0.f);
    system.SetBursts({{0.f, 4}});
    system.SetStartLifetime(0.2f);
    system.SetStartSpeed(2.f);
    system.SetConeAngle(40.f);
    return system;
}

// What every soldier carries, the main player and bots alike. The hub comes first so that it wakes
// before its siblings; the body, collider, animator, sound and network view are what it caches.
CharacterView::CharacterViewInstaller& BuildSoldier(GameObject& root) {
    // The grenade's aim marker runs out ahead of the soldier in world space.
    GameObject& marker = GameObject::Create("GrenadeMarker", &root.GetTransform());
    marker.AddComponent<engine::ParticleSystem>();
    root.SetLayer(ShootableLayer());
    // Bullets and explosions count only objects with this tag.
    root.SetTag(ShootableTag);

    root.AddComponent<Characters::CharacterDependencies>();
    root.AddComponent<Characters::CharacterActivity>();

    auto& body = root.AddComponent<engine::KinematicBody>();
    body.SetSlopeLimit(45.f);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(SoldierRadius);
    capsule.SetHeight(SoldierHeight);
    capsule.SetCenter({0.f, SoldierHeight / 2.f, 0.f});

    root.AddComponent<engine::Animator>().SetController(SoldierAnimatorController());
    root.AddComponent<engine::AudioSource>();
    root.AddComponent<engine::realtime::NetworkView>().synchronizeTransform = true;

    auto& health = root.AddComponent<Characters::CharacterHealth>();
    health.hitClip = engine::AudioClip::Make("Hit", 0.2f);
    health.deathClip = engine::AudioClip::Make("Death", 1.2f);
    root.AddComponent<Characters::CharacterJumpObstacle>();
    root.AddComponent<Characters::CharacterGrenade>().grenadeMarker = &marker;
    auto& flagController = root.AddComponent<Characters::CharacterFlagController>();
    root.AddComponent<Characters::CharacterMovements>();
    // The pick-ups are the triggers; the soldier's capsule is what touches them, so a dead soldier,
    // whose capsule is switched off, takes nothing.
    root.AddComponent<Characters::CharacterPickFunction>();
    // Mirrors the owner's firing, grenade, jump, healing and reload calls on a copy.
    root.AddComponent<NetworkPlayer::NetworkPlayer>();

    BuildSoldierChildren(root);
    flagController.flag = BuildCarriedFlag(root);
    BuildHealthBar(root);
    health.hitParticles = BuildHitParticles(root);

    // Last, so that every part it fills is there when it wakes. The look below is the test view.
    auto& installer = root.AddComponent<CharacterView::CharacterViewInstaller>();
    installer.hatId = 4;
    installer.headId = 1;
    installer.bodyId = 4;
    installer.legsId = 5;
    return installer;
}

void BuildMainPlayer(GameObject& root) {
    BuildSoldier(root).mainPlayer = true;
    root.AddComponent<Player::PlayerMovementInput>();
    root.AddComponent<Player::PlayerAimingModule>();
    // The HUD binders; the fire button's binder comes with the weapon.
    root.AddComponent<Player::CharacterAimToUi>();
    root.AddComponent<Player::CharacterGrenadeToUi>();
    root.AddComponent<Player::CharacterHealthToUiAsMainPlayer>();
    root.AddComponent<Player::CharacterReloadToUi>();
    root.AddComponent<Player::CharacterJumpObstacleToUi>();
    // Both act only on the tutorial map (the restart only in a tutorial battle, the hint only where the
    // scene has one).
    root.AddComponent<Tutorial::RestartCurrentLevelOnCharacterDead>();
    root.AddComponent<Tutorial::ShowSolutionReloadingOnCharacterDead>();
    root.AddComponent<Player::OnPlayerCharacterDead>();
}

void BuildAiPlayer(GameObject& root) {
    BuildSoldier(root);
    root.AddComponent<Bot::BotAi>();
    root.AddComponent<Bot::OnBotCharacterDead>();
    // Bots walk by their own path corners; the agent is there for the hub and stops with the death.
    root.AddComponent<engine::NavMeshAgent>();
}

std::shared_ptr<const engine::AnimatorController> BuildSoldierAnimatorController() {
    auto table = std::make_shared<engine::AnimatorController>("Soldier");
    table->AddFloat("SpeedX")
        .AddFloat("SpeedY")
        .AddFloat("DeathX")
        .AddFloat("DeathY")
        .AddBool("Aim")
        .AddBool("Reload")
        .AddBool("Healing")
        .AddInt("AnimationType")
        .AddTrigger("Dead")
        .AddTrigger("JumpObstacle")
        .AddTrigger("HoldGrenade")
        .AddTrigger("ThrowGrenade")
        .AddTrigger("CancelGrenade");

    // Walking is one blend over SpeedX / SpeedY; aiming, reloading and healing play on the upper body
    // over whatever the legs do, so they are parameters here, not states.
    table->AddState({"Locomotion", 1.f, true, 1.f, {}})
        .AddState({"Jump", JumpClipLength, false, 1.f, {{JumpClipLength, "JumpCompleted"}}})
        .AddState({"HoldGrenade", 0.f, false, 1.f, {}})
        .AddState({"ThrowGrenade", ThrowGrenadeClipLength, false, 1.f, {}})
        .AddState({"Death", DeathClipLength, false, 1.f, {}});

    // Death wins over everything; a jump starts from wherever the soldier is, so its end event (which
    // releases IsJumpingObstacle) always comes.
    table->AddAnyStateTransition({"Death", {{AnimatorConditionMode::If, "Dead", 0.f}}, false, false})
        .AddAnyStateTransition({"Jump", {{AnimatorConditionMode::If, "JumpObstacle", 0.f}}, false, false})
        .AddTransition("Locomotion",
                       {"HoldGrenade", {{AnimatorConditionMode::If, "HoldGrenade", 0.f}}, false, false})
        .AddTransition("HoldGrenade",
                       {"ThrowGrenade", {{AnimatorConditionMode::If, "ThrowGrenade", 0.f}}, false, false})
        .AddTransition("HoldGrenade",
                       {"Locomotion", {{AnimatorConditionMode::If, "CancelGrenade", 0.f}}, false, false})
        .AddTransition("ThrowGrenade", {"Locomotion", {}, true, false})
        .AddTransition("Jump", {"Locomotion", {}, true, false});
    return table;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> SoldierAnimatorController() {
    static const std::shared_ptr<const engine::AnimatorController> table = BuildSoldierAnimatorController();
    return table;
}

std::shared_ptr<engine::Material> CharacterMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto soldier = engine::Material::Create("Soldier");
        soldier->SetFloat(OutlineWidthProperty, 0.f);
        return soldier;
    }();
    return material;
}

void RegisterCharacters() {
    ShootableLayer();
    RegisterWeapons();
    using namespace Pools::LoadableObjectsDictionary;
    RegisterAppearanceParts<engine::SkinnedMeshRenderer>("Bodies/", LoadableBodies::Addresses());
    RegisterAppearanceParts<engine::SkinnedMeshRenderer>("Legs/", LoadableLegs::Addresses());
    RegisterAppearanceParts<engine::MeshRenderer>("Hats/", LoadableHats::Addresses());
    RegisterAppearanceParts<engine::MeshRenderer>("Heads/", LoadableHeads::Addresses());
    engine::Resources::RegisterTemplate(MainPlayerTemplate, BuildMainPlayer);
    engine::Resources::RegisterTemplate(AiPlayerTemplate, BuildAiPlayer);
    engine::Resources::RegisterTemplate(TouchControlsTemplate, BuildTouchControls, true);
}

void BuildSoldierLook(GameObject& root) {
    BuildSoldierChildren(root);
}

}  // namespace Script::Content
