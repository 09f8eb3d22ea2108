#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/UiEvent.h"
#include "game/foundation/Enums.h"
#include "game/foundation/Reactive.h"

namespace engine {
class Animator;
class AudioSource;
class CapsuleCollider;
class KinematicBody;
class NavMeshAgent;
class Transform;
namespace realtime {
class NetworkView;
}
}  // namespace engine

namespace Script::Enemy {
class DropAtDead;
}

namespace Script::Characters {

class CharacterFlagController;
class CharacterHealth;
class WeaponMountPoint;

// What a character may be asked to do; each is refused while some of the states hold.
enum class CharacterAction {
    StartFire,  // also the main player's fire lock
    Reload,
    UseFirstAid,        // the health component adds its own conditions (a kit left, health below full)
    StartGrenadeSwing,  // refused while already swinging
    JumpObstacle,       // allowed while dead
    ToggleAiming,
    Move,  // moving, turning, looking at and animating
};

// The hub of one soldier (the local player's own, a bot, or the copy of another client's): the seven
// observable states of the character, its two events, its identity, and the sibling components, found
// once when it wakes. The other character components reach each other and the states only through it.
//
// Invariants:
// - The states are false at construction; the hub owns them, others subscribe and set them.
// - The hub's own reactions run synchronously inside the setter that changed a state (death clears
//   aiming, reloading, healing and the lock before IsDead's setter returns).
// - When the hub is destroyed every handler of the seven states and of both events is dropped, and the
//   pending lock release dies with it.
class CharacterDependencies : public engine::Component {
  public:
    Utils::Reactive<bool> IsDead;
    Utils::Reactive<bool> IsJumpingObstacle;
    Utils::Reactive<bool> IsAiming;
    Utils::Reactive<bool> IsReloading;
    Utils::Reactive<bool> IsHealing;
    Utils::Reactive<bool> IsLockedByHealing;
    Utils::Reactive<bool> IsSwingingGrenade;

    // Raised when a grenade leaves the hand.
    engine::ui::UiEvent<> OnThrowGrenade;
    // Raised after each pick-up attempt on a kind the character may take.
    engine::ui::UiEvent<Enums::PickableObjects> OnPickObject;

    // Roster slot (0 = the local player's slot; a copy of another client's slot-0 character has -1).
    int Id = 0;
    bool isBot = false;

    engine::Transform* transform = nullptr;  // the object's own transform, which lives as long as the hub
    Enums::Team team = Enums::Team::None;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::KinematicBody> rigidbody;
    // Plays the death sound.
    engine::Ref<engine::AudioSource> enemyAudio;
    // The hit collider bullets match.
    engine::Ref<engine::CapsuleCollider> genericCollider;
    // Present on bots.
    engine::Ref<engine::NavMeshAgent> nav;
    // Kept, never read.
    engine::Ref<Enemy::DropAtDead> dropAtDead;
    engine::Ref<CharacterHealth> characterHealth;
    engine::Ref<WeaponMountPoint> weapons;
    engine::Ref<engine::realtime::NetworkView> networkView;
    engine::Ref<CharacterFlagController> characterFlag;
    bool isHasAiComponent = false;
    // The character object's instance id: its key in the live-character registry, and what its own
    // grenades ignore.
    int hashCode = 0;
    Enums::WeaponAimingType aimingType = Enums::WeaponAimingType::Default;
    // Installed from a network configuration message; never read.
    bool isNetworkPlayer = false;

    CharacterDependencies();

    // The weapon mount calls this on every change of the active weapon's magazine count: in an online
    // battle the owning client tells the copies ("SetMagazineAmmo").
    void OnMagazineAmmoChanged(int value);
    // Remote-call target: on a copy in an online battle, the active weapon's magazine count = value.
    void SetMagazineAmmo(int value);
    static constexpr const char* SetMagazineAmmoMethod = "SetMagazineAmmo";

    // Whether the character's current states refuse the action.
    bool IsRefused(CharacterAction action) const;
    // The character's network view belongs to this client (true without a networked view).
    bool IsMine() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    void OnDeadChanged(bool value);
    void OnAimingChanged(bool value);
    void OnReloadingChanged(bool value);
    void OnHealingChanged(bool value);

    engine::rx::Disposable _lockedByHealingDisposable;
};

}  // namespace Script::Characters
