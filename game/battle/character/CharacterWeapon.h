#pragma once

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/foundation/Enums.h"
#include "game/foundation/Reactive.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace Script::Characters {

class BulletsEvent;
class CharacterDependencies;

// The weapon on a character: fire rate, automatic fire while the trigger is held, magazine and reserve,
// reloading by magazine or round by round, and the 1000 ms locks after a reload.
//
// Invariants:
// - A reload is busy (`_reloadDisposable` set) from its start until its 1000 ms lock ends; a new reload
//   is refused while it is busy, and the weapon does not fire during the lock.
// - A reload cancelled by the trigger clears the reload handle at once (a new reload may start) while
//   firing waits for its own 1000 ms lock.
// - The reserve drops only when rounds move into the magazine, never on a shot.
class CharacterWeapon : public engine::Component {
  public:
    static constexpr int AfterReloadCooldown = 1000;  // milliseconds
    static constexpr int InfiniteReserve = std::numeric_limits<int>::max();
    static constexpr double ShootSoundStopDelay = 0.4;

    Utils::Reactive<bool> IsReloading{false};
    Utils::Reactive<float> ReloadProgress{0.f};
    Utils::Reactive<bool> TimeToShoot{true};

    // Editor-set on the templates.
    Enums::Weapons weaponType = Enums::Weapons::Mosin;
    int damagePerShot = 20;
    float fireRate = 0.15f;  // seconds between shots
    bool useReloadingSystem = false;
    bool reloadByMagazine = false;
    float reloadTime = 5.f;  // seconds
    int magazineCapacity = 5;
    Utils::Reactive<int> currentAmmoInMagazine{0};
    Utils::Reactive<int> patronage{0};
    int maxPatronage = 25;
    engine::Ref<engine::ParticleSystem> bullets;
    engine::Ref<engine::ParticleSystem> muzzle;
    bool shootSoundAtShoot = true;
    bool shootSoundAtStartFire = false;
    engine::Ref<engine::AudioSource> shootSound;
    engine::Ref<engine::AudioSource> reloadSound;
    bool infinityAmmo = false;

    // Set by the mount to its relay; raised with true when the trigger is pressed, false when released.
    std::function<void(bool)> Firing = [](bool) {};

    void SetWeaponConfig(const Storages::WeaponStorage::WeaponParameters& parameters);
    void SetInfinityWeapon();
    void SetCriticalChance(int value);
    void SetOwnerDependencies(CharacterDependencies& dependencies);
    void SetFiringCallback(std::function<void(bool)> callback) { Firing = std::move(callback); }

    void StartFire();
    void Shoot();
    void StopFire();
    void ReloadMagazine();
    // A copy's reload ends by remote call.
    void StopReloading();
    void RefuelAmmo();
    bool AmmoIsFull() const { return patronage.Value() == maxPatronage; }

    bool IsFiring() const { return static_cast<bool>(_wannaFireDisposable); }
    bool IsReloadBusy() const { return static_cast<bool>(_reloadDisposable); }
    bool IsAfterReloadLocked() const { return static_cast<bool>(_afterReloadTimeOut); }
    const std::vector<engine::Ref<BulletsEvent>>& Bullets() const { return _bullets; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void CollectBullets();
    void StopShootSoundAtStartFire();
    void StopReloadSound();
    // After `fireRate` seconds the weapon may fire again.
    void StartShootRateWait();
    // The per-frame step of a running reload.
    void ReloadStep();
    // Ends a reload that loaded its rounds and starts the 1000 ms lock.
    void FinishReload();
    // After 1000 ms the weapon may fire again and a new reload may start.
    void StartAfterReloadLock(bool clearsReload);

    engine::rx::Disposable _reloadDisposable;
    engine::rx::Disposable _afterReloadTimeOut;
    engine::rx::Disposable _shootRateDisposable;
    engine::rx::Disposable _wannaFireDisposable;
    engine::rx::Disposable _shootSoundAtStartFireDisposable;
    std::optional<std::chrono::system_clock::time_point> _disablingTime;
    std::vector<engine::Ref<BulletsEvent>> _bullets;
    bool _shootSoundAtStartFireIsOn = false;
    float _reloadElapsed = 0.f;
};

}  // namespace Script::Characters
