#pragma once

#include <limits>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Reactive.h"

namespace engine {
class AudioSource;
class ParticleSystem;
namespace realtime {
struct RemoteCall;
}
}  // namespace engine

namespace Script::CharacterView {
class CharacterViewHeathBar;
}

namespace Script::Characters {

class CharacterDependencies;

// A character's health, armour and first-aid kits: applies bullet and explosion damage with the armour
// and critical-hit rules, credits the local player's damage and kills to the battle record, runs the
// death and the timed first-aid use.
//
// Health and armour hold the lowest int until Initialize, so that the first real value is a change
// every listener sees; damage that arrives before that is ignored (there is nothing to subtract from).
class CharacterHealth : public engine::Component {
  public:
    static constexpr int Uninitialised = std::numeric_limits<int>::min();
    static constexpr double HealingSeconds = 7.0;
    // The remote call that brings a hit to every client's copy, the sender's included.
    static constexpr const char* TakeDamageMethod = "TakeDamage";

    Utils::Reactive<int> CurrentHealth{Uninitialised};
    Utils::Reactive<int> CurrentArmor{Uninitialised};
    Utils::Reactive<float> CurrentHealthPercent{-1.f};
    Utils::Reactive<float> CurrentArmorPercent{-1.f};
    Utils::Reactive<int> CurrentFirstAidCount{0};

    // Set by the installer before Initialize.
    int startingHealth = 1000;
    int startingArmor = 1000;
    bool canUseFirstAid = true;
    int maxFirstAidCount = 1;
    bool showHealthInBar = true;

    // Editor-set.
    std::shared_ptr<const engine::AudioClip> deathClip;
    std::shared_ptr<const engine::AudioClip> hitClip;
    engine::Ref<engine::ParticleSystem> hitParticles;
    engine::Ref<engine::ParticleSystem> deathParticles;

    // Sets health and armour to their starting values (and attaches the percent handlers once). May be
    // called again.
    void Initialize();

    // One hit. Damage to a dead or not yet initialised character is ignored.
    void TakeDamage(int damageValue, engine::Vector3 hitPoint, bool isCritical, bool isExplosion,
                    bool isAiming, int attackerViewId, bool isOfflineAndFromMainPlayer);

    // The character dies of a hit at `hitPoint` (world space). Nothing when already dead.
    void Death(engine::Vector3 hitPoint);
    // The body stops being moved by velocity and the navigation agent (if any) stops steering.
    void StartSinking();

    // Heals by the selected aid kit and keeps the character healing for 7 s; refused without a kit, at
    // full health, while a healing runs or while the states forbid it.
    void UseFirstAid();
    // One kit more unless the limit is reached; true when taken.
    bool PickFistAid();

    void SetHpBarColor();
    // Attaches the percent (and bar) handlers of health and armour; once.
    void Subscribe();

    // Whether this character shows the world-space bar (computed by Initialize).
    bool ShowsHealthBar() const { return _showHealthInBar; }
    bool IsHealingPending() const { return static_cast<bool>(_healingDisposable); }

    void Awake() override;
    void OnDestroy() override;

  private:
    CharacterDependencies* Dependencies();
    // A received "TakeDamage": applied when its arguments and its sender pass the remote-call rules.
    void OnTakeDamageCall(const engine::realtime::RemoteCall& call);
    bool IsCreditedToLocalPlayer(int attackerViewId, bool isOfflineAndFromMainPlayer) const;
    // Health restored by one kit of the selected aid, from the catalogue row of the owned level.
    int HealAmount() const;

    bool _showHealthInBar = false;
    engine::Ref<CharacterDependencies> _dependencies;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<CharacterView::CharacterViewHeathBar> _hpBar;
    engine::rx::Disposable _healingDisposable;
    bool _subscribed = false;
};

}  // namespace Script::Characters
