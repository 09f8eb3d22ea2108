/*
 * Runs a weapon's fire and reload cycle on timers and per-frame subscriptions, with TimeToShoot as
 * the gate for automatic fire. StartFire polls that gate every frame and calls Shoot, which shuts
 * it; the fire-rate timer, a round-by-round reload or the lock after a reload opens it again. An
 * emptied magazine leads to ReloadMagazine, then to ReloadStep each frame, then to FinishReload
 * and the lock. The Disposable handles double as state: Dispose stops the work, but a handle
 * counts as set until Reset. OnDisable drops the reload, lock and fire-rate waits, and OnEnable
 * decides how the weapon resumes.
 */
#include "game/battle/character/CharacterWeapon.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/BulletsEvent.h"
#include "game/battle/installers/BulletColorInstaller.h"

namespace Script::Characters {

namespace {

bool InRoom() {
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    return client != nullptr && client->InRoom();
}

// The timer takes seconds, so the 1000 ms constant becomes 1.0.
constexpr double AfterReloadSeconds = CharacterWeapon::AfterReloadCooldown / 1000.0;

}  // namespace

// Awake and SetWeaponConfig both call this; clearing first keeps a component from being listed
// twice.
void CharacterWeapon::CollectBullets() {
    _bullets.clear();
    for (BulletsEvent* bullet : GetGameObject().GetComponentsInChildren<BulletsEvent>(true)) {
        _bullets.emplace_back(*bullet);
    }
}

// Sets both counts to their maximum, so a configured weapon starts full. The damage is handed out
// again because Awake passes on only the value damagePerShot had at that moment.
void CharacterWeapon::SetWeaponConfig(const Storages::WeaponStorage::WeaponParameters& parameters) {
    magazineCapacity = parameters.Magazine;
    currentAmmoInMagazine.SetValue(parameters.Magazine);
    maxPatronage = parameters.Ammunition;
    patronage.SetValue(parameters.Ammunition);
    fireRate = parameters.FireRate;
    reloadTime = parameters.ReloadTime;
    damagePerShot = parameters.Damage;
    CollectBullets();
    for (const engine::Ref<BulletsEvent>& bullet : _bullets) {
        if (bullet) {
            bullet->SetDamage(static_cast<float>(damagePerShot));
        }
    }
}

// The flag matters more than the count: a reload of 5 rounds lowers the reserve to the maximum
// less 5, and the next ReloadMagazine puts it back. A later SetWeaponConfig overwrites the count
// but leaves the flag.
void CharacterWeapon::SetInfinityWeapon() {
    infinityAmmo = true;
    patronage.SetValue(InfiniteReserve);
}

// Reaches only the components collected so far, so Awake or SetWeaponConfig must have filled the
// list first.
void CharacterWeapon::SetCriticalChance(int value) {
    if (_bullets.empty()) {
        engine::Log::Error("[CharacterWeapon] Bullets is null.");
        return;
    }
    for (const engine::Ref<BulletsEvent>& bullet : _bullets) {
        if (bullet) {
            bullet->SetCriticalChance(value);
        }
    }
}

void CharacterWeapon::SetOwnerDependencies(CharacterDependencies& dependencies) {
    for (const engine::Ref<BulletsEvent>& bullet : _bullets) {
        if (bullet) {
            bullet->SetOwnerDependencies(dependencies);
        }
    }
}

void CharacterWeapon::StartFire() {
    // A second press must not start another subscription beside the running one.
    if (_wannaFireDisposable) {
        return;
    }
    // The first shot goes out with the press itself; the subscription serves the ones that follow.
    if (TimeToShoot.Value()) {
        Shoot();
    }
    const engine::Ref<CharacterWeapon> self(this);
    _wannaFireDisposable = engine::rx::EveryUpdate()
                               .Subscribe([self](std::int64_t) {
                                   if (self && self->TimeToShoot.Value()) {
                                       self->Shoot();
                                   }
                               })
                               .AddTo(*this);
    Firing(true);
}

// The fire-rate wait is left running, so a quick release and press cannot beat fireRate. Reset is
// needed besides Dispose because StartFire and IsFiring test the handle.
void CharacterWeapon::StopFire() {
    _wannaFireDisposable.Dispose();
    _wannaFireDisposable.Reset();
    Firing(false);
    if (_shootSoundAtStartFireIsOn) {
        StopShootSoundAtStartFire();
    }
}

// The sound runs on for 0.4 s. Its flag stays on until the timer ends, so a shot within that time
// does not start the clip again.
void CharacterWeapon::StopShootSoundAtStartFire() {
    _shootSoundAtStartFireDisposable.Dispose();
    const engine::Ref<CharacterWeapon> self(this);
    _shootSoundAtStartFireDisposable = engine::rx::Timer(ShootSoundStopDelay)
                                           .Subscribe([self](std::int64_t) {
                                               if (!self) {
                                                   return;
                                               }
                                               if (self->shootSound) {
                                                   self->shootSound->Stop();
                                               }
                                               self->_shootSoundAtStartFireIsOn = false;
                                           })
                                           .AddTo(*this);
}

void CharacterWeapon::StopReloadSound() {
    if (reloadSound) {
        reloadSound->Stop();
    }
}

void CharacterWeapon::Shoot() {
    TimeToShoot.SetValue(false);

    // The trigger pulled during a reload cancels it; the shot itself is lost.
    if (_reloadDisposable) {
        _reloadDisposable.Dispose();
        // A round-by-round reload leaves TimeToShoot true when it finishes, so a held trigger can
        // get here during the lock. The shot is dropped and the lock's timer opens the gate later.
        if (_afterReloadTimeOut) {
            return;
        }
        IsReloading.SetValue(false);
        StopReloadSound();
        _reloadDisposable.Reset();
        StartAfterReloadLock(false);
        return;
    }

    if (shootSound && shootSoundAtShoot) {
        shootSound->Play();
    }
    if (shootSoundAtStartFire && !_shootSoundAtStartFireIsOn) {
        _shootSoundAtStartFireDisposable.Dispose();
        _shootSoundAtStartFireIsOn = true;
        if (shootSound) {
            shootSound->Play();
        }
    }
    if (bullets) {
        bullets->Play();
    }
    if (muzzle) {
        muzzle->Stop();
        muzzle->Play();
    }
    // An older wait still running would open the gate too early for this shot.
    _shootRateDisposable.Dispose();

    if (useReloadingSystem) {
        currentAmmoInMagazine.SetValue(currentAmmoInMagazine.Value() - 1);
        if (currentAmmoInMagazine.Value() <= 0) {
            // No fire-rate wait: the reload's lock (or a refuel) frees the trigger.
            ReloadMagazine();
            return;
        }
    }

    StartShootRateWait();
}

// The gate stays shut from the shot until this timer ends: a fireRate of 0.15 s allows at most
// about 6.7 shots a second.
void CharacterWeapon::StartShootRateWait() {
    const engine::Ref<CharacterWeapon> self(this);
    _shootRateDisposable = engine::rx::Timer(fireRate)
                               .Subscribe([self](std::int64_t) {
                                   if (self) {
                                       self->TimeToShoot.SetValue(true);
                                   }
                               })
                               .AddTo(*this);
}

void CharacterWeapon::ReloadMagazine() {
    if (infinityAmmo) {
        patronage.SetValue(InfiniteReserve);
        // Copies are installed with an endless reserve and follow their owner's reloads instead.
        if (InRoom()) {
            return;
        }
    }
    if (_shootSoundAtStartFireIsOn) {
        StopShootSoundAtStartFire();
    }
    // Refused while a reload or its lock holds the handle, with no reserve, or with a full
    // magazine. This stands before the gate is shut, so a refusal leaves TimeToShoot as it was.
    if (_reloadDisposable || patronage.Value() <= 0 || currentAmmoInMagazine.Value() >= magazineCapacity) {
        return;
    }

    TimeToShoot.SetValue(false);
    IsReloading.SetValue(true);
    if (reloadSound) {
        reloadSound->Play();
    }
    _reloadElapsed = 0.f;
    const engine::Ref<CharacterWeapon> self(this);
    _reloadDisposable = engine::rx::EveryUpdate()
                            .Subscribe([self](std::int64_t) {
                                if (self) {
                                    self->ReloadStep();
                                }
                            })
                            .AddTo(*this);
}

void CharacterWeapon::ReloadStep() {
    _reloadElapsed += engine::Time::DeltaTime();
    // The ratio is not capped: with a reloadTime of 5 it is 0.5 after 2.5 s, and it passes 1 while
    // a round-by-round reload goes on loading.
    ReloadProgress.SetValue(_reloadElapsed / reloadTime);
    if (_reloadElapsed < reloadTime) {
        return;
    }
    if (reloadByMagazine) {
        // Rounds still in the magazine are dropped with it.
        const int loaded = std::min(magazineCapacity, patronage.Value());
        // With a capacity of 5, 2 rounds left and 12 in reserve, this gives 5 and 7; with 3 in
        // reserve it gives 3 and 0.
        currentAmmoInMagazine.SetValue(loaded);
        patronage.SetValue(patronage.Value() - loaded);
        FinishReload();
        return;
    }
    // The elapsed time is kept, so after the first round one more is loaded every frame; the weapon may
    // fire from the first round on, and a shot then cancels the rest of the reload.
    TimeToShoot.SetValue(true);
    currentAmmoInMagazine.SetValue(currentAmmoInMagazine.Value() + 1);
    patronage.SetValue(patronage.Value() - 1);
    // With a capacity of 5, 2 rounds loaded and 2 in reserve, the counts go to 3 and 1, then to 4
    // and 0, and the reload ends one round short of full.
    if (currentAmmoInMagazine.Value() < magazineCapacity && patronage.Value() > 0) {
        return;
    }
    FinishReload();
}

// Dispose stops the per-frame step but leaves the handle set, so IsReloadBusy stays true and a new
// reload is refused until the lock's timer resets it.
void CharacterWeapon::FinishReload() {
    IsReloading.SetValue(false);
    StopReloadSound();
    _reloadDisposable.Dispose();
    StartAfterReloadLock(true);
}

// A reload that ended passes true and keeps its handle through the lock; one cancelled by a shot
// passes false. Disposing the earlier timer first means that only the latest lock opens the gate.
void CharacterWeapon::StartAfterReloadLock(bool clearsReload) {
    _afterReloadTimeOut.Dispose();
    const engine::Ref<CharacterWeapon> self(this);
    _afterReloadTimeOut = engine::rx::Timer(AfterReloadSeconds)
                              .Subscribe([self, clearsReload](std::int64_t) {
                                  if (!self) {
                                      return;
                                  }
                                  self->TimeToShoot.SetValue(true);
                                  // A cancelled reload's handle is already free and may belong to a new
                                  // reload by now.
                                  if (clearsReload) {
                                      self->_reloadDisposable.Reset();
                                  }
                                  self->_afterReloadTimeOut.Reset();
                              })
                              .AddTo(*this);
}

// Ends the reload as FinishReload does, but moves no rounds: both counts stay as they are.
void CharacterWeapon::StopReloading() {
    IsReloading.SetValue(false);
    StopReloadSound();
    _reloadDisposable.Dispose();
    StartAfterReloadLock(true);
}

// Fills the reserve only. A weapon that ran dry has its gate shut and no timer waiting, so the
// reload started here is what lets it fire again.
void CharacterWeapon::RefuelAmmo() {
    patronage.SetValue(maxPatronage);
    if (useReloadingSystem && currentAmmoInMagazine.Value() <= 0 && patronage.Value() > 0) {
        ReloadMagazine();
    }
}

void CharacterWeapon::Awake() {
    CollectBullets();
    for (const engine::Ref<BulletsEvent>& bullet : _bullets) {
        if (bullet) {
            bullet->SetDamage(static_cast<float>(damagePerShot));
        }
    }
    if (shootSound) {
        shootSound->SetPitch(engine::Random::Range(0.7f, 1.3f));
    }
}

void CharacterWeapon::Start() {
    const Installers::BulletColorInstaller* colors = Installers::BulletColorInstaller::instance;
    if (colors == nullptr || !bullets) {
        return;
    }
    bullets->SetStartColor(colors->StartColorBullet().ToColor());
    bullets->SetTrailColorOverLifetime(colors->ColorOverLifeTimeTrail().ToColor());
    bullets->SetTrailColorOverTrail(colors->ColorOverTrail().ToColor());
}

// An empty magazine with a reserve comes first, since its reload opens the gate itself. Otherwise
// the time spent disabled is checked, so that switching weapons does not get round the fire rate.
void CharacterWeapon::OnEnable() {
    if (useReloadingSystem && currentAmmoInMagazine.Value() < 1 && patronage.Value() > 0) {
        ReloadMagazine();
        return;
    }
    if (_disablingTime) {
        const auto sinceMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(engine::WallClock::Now() - *_disablingTime);
        // The wait starts over in full: at a fireRate of 0.15 s, 100 ms disabled means another
        // 0.15 s, while 200 ms lets the weapon fire at once.
        if (static_cast<double>(sinceMs.count()) / 1000.0 < fireRate) {
            StartShootRateWait();
            return;
        }
    }
    TimeToShoot.SetValue(true);
}

void CharacterWeapon::OnDisable() {
    IsReloading.SetValue(false);
    IsReloading.Clear();
    // The handles are reset as well as disposed, or the next ReloadMagazine would still find a
    // reload busy. An interrupted reload is not resumed; OnEnable starts a new one only for an
    // empty magazine.
    for (engine::rx::Disposable* wait : {&_reloadDisposable, &_afterReloadTimeOut, &_shootRateDisposable}) {
        wait->Dispose();
        wait->Reset();
    }
    currentAmmoInMagazine.Clear();
    patronage.Clear();
    _disablingTime = engine::WallClock::Now();
}

void CharacterWeapon::OnDestroy() {
    IsReloading.Clear();
    ReloadProgress.Clear();
    TimeToShoot.Clear();
    currentAmmoInMagazine.Clear();
    patronage.Clear();
}

}  // namespace Script::Characters
