/*
 * Turns hits and first-aid kits into a soldier's health and armour, and a health of zero or less
 * into his death. Initialize must run before damage counts. A hit arrives by a direct TakeDamage
 * call or, from another client, through OnTakeDamageCall, which checks it and passes it on;
 * TakeDamage credits the local player, splits the damage, publishes the new values and calls
 * Death. The hub's IsDead closes that path, so later hits return at once. UseFirstAid raises the
 * same health counter and starts a healing timer that Death stops.
 */
#include "game/battle/character/CharacterHealth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/KinematicBody.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RemoteCall.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/AnimatorConstants.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/NetworkPlayer.h"
#include "game/battle/character/RemoteCallGuard.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/hud/UiShowDamageValue.h"
#include "game/battle/view/CharacterViewHeathBar.h"
#include "game/data/catalogue/AidStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/MatchModeExtensions.h"

namespace Script::Characters {

using Managers::GameState;
using Utils::AnimatorConstants;

// The order matters: the listeners are attached and the bar's visibility is decided before the
// starting values are set, so that setting them also fills the percentages and the bar.
void CharacterHealth::Initialize() {
    Subscribe();
    _audioSource = GetComponent<engine::AudioSource>();
    Dependencies();
    if (hitClip && _audioSource) {
        _audioSource->SetClip(hitClip);
    }
    if (showHealthInBar) {
        _hpBar = GetComponentInChildren<CharacterView::CharacterViewHeathBar>(true);
        CharacterDependencies* hub = _dependencies.Get();
        const bool bot = hub != nullptr && hub->isHasAiComponent;
        const bool otherClients =
            GameState::IsOnlineBattle() && hub != nullptr && hub->networkView && !hub->networkView->IsMine();
        // The bar is for bots and for the copies of other clients' soldiers; the local player's
        // own soldier keeps it hidden.
        _showHealthInBar = _hpBar && (bot || otherClients);
        if (_hpBar && _hpBar->healthBar) {
            _hpBar->healthBar->SetActive(_showHealthInBar);
        }
        SetHpBarColor();
    }
    CurrentHealth.SetValue(startingHealth);
    CurrentArmor.SetValue(startingArmor);
}

// The flag keeps a repeated Initialize from attaching the listeners twice. They derive the
// percentages from the counters, so code that changes health or armour sets only the counter: 75
// of 100 gives 0.75.
void CharacterHealth::Subscribe() {
    if (_subscribed) {
        return;
    }
    _subscribed = true;
    CurrentHealth.Changed += [this](int health) {
        const float percent = static_cast<float>(health) / static_cast<float>(startingHealth);
        CurrentHealthPercent.SetValue(percent);
        if (_showHealthInBar && _hpBar) {
            _hpBar->SetHealthValue(percent);
        }
    };
    CurrentArmor.Changed += [this](int armor) {
        // A soldier may start without armour; his percentage is then 0 instead of a division by
        // zero.
        const float percent =
            startingArmor == 0 ? 0.f : static_cast<float>(armor) / static_cast<float>(startingArmor);
        CurrentArmorPercent.SetValue(percent);
        if (_showHealthInBar && _hpBar) {
            _hpBar->SetArmorValue(percent);
        }
    };
}

// The team is read at the time of the call, so a team assigned later needs another call to change
// the colour.
void CharacterHealth::SetHpBarColor() {
    if (!_showHealthInBar || !_hpBar) {
        return;
    }
    const CharacterDependencies* hub = _dependencies.Get();
    _hpBar->SetColor(Utils::MatchModeExtensions::IsFriendlyToPlayer(hub ? hub->team : Enums::Team::None));
}

// Only hits on soldiers not friendly to the player earn credit. Offline the caller's flag decides;
// otherwise the attacker's view id must equal the one the spawner remembers for the main player,
// and with no remembered id there is no credit.
bool CharacterHealth::IsCreditedToLocalPlayer(int attackerViewId, bool isOfflineAndFromMainPlayer) const {
    const CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr || Utils::MatchModeExtensions::IsFriendlyToPlayer(hub->team)) {
        return false;
    }
    if (isOfflineAndFromMainPlayer) {
        return true;
    }
    const Managers::MapLocalSpawner* spawner = Managers::MapLocalSpawner::instance;
    return spawner != nullptr && spawner->lastMainPlayerViewId.has_value() &&
           *spawner->lastMainPlayerViewId == attackerViewId;
}

void CharacterHealth::TakeDamage(int damageValue, engine::Vector3 hitPoint, bool isCritical, bool isExplosion,
                                 bool isAiming, int attackerViewId, bool isOfflineAndFromMainPlayer) {
    CharacterDependencies* hub = Dependencies();
    if (hub == nullptr || hub->IsDead.Value()) {
        return;
    }
    // Before Initialize the placeholders would overflow on the first subtraction.
    if (CurrentHealth.Value() == Uninitialised || CurrentArmor.Value() == Uninitialised) {
        return;
    }
    if (_audioSource) {
        _audioSource->Play();
    }

    int damage = damageValue;
    if (isCritical) {
        // Rounded up: a critical hit of 25 becomes 37.5 and then 38.
        damage = static_cast<int>(std::ceil(static_cast<double>(damage) * 1.5));
    }

    int health = CurrentHealth.Value();
    int armor = CurrentArmor.Value();

    const bool credited = IsCreditedToLocalPlayer(attackerViewId, isOfflineAndFromMainPlayer);
    if (credited && GameState::CurrentBattleInfo) {
        // Credit is capped by what the target had left, so it must be worked out before the
        // subtraction: 80 damage against 10 armour and 30 health counts as 40. The sum is 64-bit
        // so that two large values cannot overflow.
        const std::int64_t left = static_cast<std::int64_t>(armor) + health;
        GameState::CurrentBattleInfo->AddPlayerDamage(
            static_cast<float>(std::min<std::int64_t>(damage, left)));
    }

    if (isExplosion) {
        if (armor <= 0) {
            health -= damage;
        } else {
            // An explosion puts half on the armour and half on the health, and what the armour
            // cannot hold spills over. With 20 armour, 60 damage leaves the armour at -10, so
            // health loses 10 and then another 30.
            armor -= damage / 2;
            if (armor < 0) {
                health += armor;
                armor = 0;
            }
            health -= damage / 2;
        }
    } else if (isAiming || armor <= 0) {
        // A hit from an aiming shooter goes past the armour and leaves it unchanged.
        health -= damage;
    } else {
        armor -= damage;
        if (armor < 0) {
            // armor is negative here, so adding it subtracts the excess: 30 damage on 20 armour
            // takes 10 from health.
            health += armor;
            armor = 0;
        }
    }
    // Armour first, so that a health listener (the HUD) reads the armour of this hit too.
    CurrentArmor.SetValue(armor);
    CurrentHealth.SetValue(health);

    if (hitParticles) {
        hitParticles->GetTransform().SetPosition(hitPoint);
        hitParticles->Play();
    }
    if (CurrentHealth.Value() <= 0) {
        // The check for IsDead at the top lets a soldier reach this only while alive, so later
        // hits on the body add no further frags.
        if (credited && GameState::CurrentBattleInfo) {
            GameState::CurrentBattleInfo->AddPlayerFrags();
        }
        Death(hitPoint);
    }
    if (const engine::Ref<Ui::Battle::Hud::UiShowDamageValue> numbers =
            Ui::Battle::Hud::UiShowDamageValue::instance) {
        // Shows the damage after the critical bonus but without the cap used for credit, so a hit
        // of 80 on a soldier with 30 left shows 80.
        numbers->ShowDamage(hitPoint, damage, isCritical);
    }
}

void CharacterHealth::Death(engine::Vector3 hitPoint) {
    CharacterDependencies* hub = Dependencies();
    if (hub == nullptr || hub->IsDead.Value()) {
        return;
    }
    // The timer would have ended the healing state; once it is stopped, the hub's own reaction to
    // IsDead clears that state inside the setter below.
    _healingDisposable.Dispose();
    hub->IsDead.SetValue(true);

    if (hub->animator) {
        hub->animator->SetTrigger(AnimatorConstants::Dead);
        // Which way the body falls: sideways only when the hit came more from the side than along the
        // facing; the forward part is passed as it is.
        const engine::Vector3 away =
            GetTransform().InverseTransformDirection(GetTransform().Position() - hitPoint);
        // In the soldier's own frame, a hit point at x -0.4 and z 0.1 gives away.x 0.4 and away.z
        // -0.1, so DeathX is 1 and DeathY is -0.1.
        const float deathX = std::fabs(away.x) > std::fabs(away.z) ? (away.x > 0.f ? 1.f : -1.f) : 0.f;
        hub->animator->SetFloat(AnimatorConstants::DeathX, deathX);
        hub->animator->SetFloat(AnimatorConstants::DeathY, away.z);
    }

    if (deathParticles) {
        deathParticles->Play();
    }
    if (deathClip && hub->enemyAudio) {
        hub->enemyAudio->PlayOneShot(deathClip, 1.f);
    }
    StartSinking();
}

// Takes the body out of navigation and makes it kinematic, so neither the agent nor physics forces
// push it about; nothing here lowers it.
void CharacterHealth::StartSinking() {
    CharacterDependencies* hub = Dependencies();
    if (hub == nullptr) {
        return;
    }
    if (hub->nav) {
        hub->nav->SetEnabled(false);
    }
    if (hub->rigidbody) {
        hub->rigidbody->SetIsKinematic(true);
    }
}

// Looks up the selected kit's level in the saved equipment, taking 1 when it is not listed, and
// then the matching row of the aid table. Without a row it returns the full starting health, which
// UseFirstAid turns into a complete heal.
int CharacterHealth::HealAmount() const {
    const int aidId = Utils::ProjectPrefsV2::Character::SelectedAidId();
    int level = 1;
    if (const auto& equipment = Utils::ProjectPrefsV2::Character::Equipment()) {
        for (const Profile::CharacterEquipmentDto& entry : *equipment) {
            if (entry.type == Profile::CharacterEquipmentType::Aid && entry.id == aidId) {
                level = entry.level;
                break;
            }
        }
    }
    for (const Storages::AidStorage::AidParameter& row : Storages::AidStorage::Parameters()) {
        if (row.Id == aidId && row.Level == level) {
            return row.HealValue;
        }
    }
    return startingHealth;
}

// Needs a kit, health below full, no healing timer running and a state that permits it. The health
// rises at once; the timer only decides how long IsHealing stays set, and with it whatever that
// state blocks.
void CharacterHealth::UseFirstAid() {
    CharacterDependencies* hub = Dependencies();
    if (hub == nullptr || CurrentFirstAidCount.Value() < 1 || CurrentHealthPercent.Value() >= 1.f ||
        _healingDisposable || hub->IsRefused(CharacterAction::UseFirstAid)) {
        return;
    }
    hub->IsHealing.SetValue(true);
    const engine::Ref<CharacterHealth> self(this);
    _healingDisposable = engine::rx::Timer(HealingSeconds)
                             .Subscribe([self] {
                                 if (!self) {
                                     return;
                                 }
                                 if (CharacterDependencies* owner = self->Dependencies()) {
                                     owner->IsHealing.SetValue(false);
                                 }
                                 // Emptying the handle is what lets the next kit be used, since a
                                 // held one counts as healing in progress.
                                 self->_healingDisposable.Reset();
                             })
                             .AddTo(*this);

    const int amount = HealAmount();
    CurrentFirstAidCount.SetValue(CurrentFirstAidCount.Value() - 1);
    // Added in 64 bits and capped at the starting health: 70 plus 50 with a maximum of 100 gives
    // 100.
    const std::int64_t healed = static_cast<std::int64_t>(CurrentHealth.Value()) + amount;
    CurrentHealth.SetValue(static_cast<int>(std::min<std::int64_t>(healed, startingHealth)));

    if (GameState::IsOnlineBattle() && hub->IsMine() && hub->networkView) {
        hub->networkView->Rpc(NetworkPlayer::NetworkPlayer::OnHealingMethod,
                              engine::realtime::RpcTarget::Others);
    }
}

bool CharacterHealth::PickFistAid() {
    if (CurrentFirstAidCount.Value() >= maxFirstAidCount) {
        return false;
    }
    CurrentFirstAidCount.SetValue(CurrentFirstAidCount.Value() + 1);
    return true;
}

void CharacterHealth::Awake() {
    _audioSource = GetComponent<engine::AudioSource>();
    _dependencies = GetComponent<CharacterDependencies>();
    if (auto* view = GetComponent<engine::realtime::NetworkView>()) {
        // The handler is kept by the view, which may still deliver a call when this component is
        // gone, hence the checked reference.
        const engine::Ref<CharacterHealth> self(this);
        view->RegisterRpc(TakeDamageMethod, *this, [self](const engine::realtime::RemoteCall& call) {
            if (self) {
                self->OnTakeDamageCall(call);
            }
        });
    }
}

void CharacterHealth::OnTakeDamageCall(const engine::realtime::RemoteCall& call) {
    const auto* view = GetComponent<engine::realtime::NetworkView>();
    // The type list is the message format: the sender must pass these seven values in this order,
    // and a call that does not read as such is dropped.
    const auto arguments =
        engine::realtime::NetworkView::ReadArguments<int, engine::Vector3, bool, bool, bool, int, bool>(call);
    if (view == nullptr || !arguments) {
        return;
    }
    const auto& [damageValue, hitPoint, isCritical, isExplosion, isAiming, attackerViewId, fromMainPlayer] =
        *arguments;
    (void)fromMainPlayer;
    // This check stands between the room and TakeDamage; a refused call changes neither health nor
    // credit.
    if (!NetworkPlayer::RemoteCallGuard::AcceptsDamage(call, *view, damageValue, hitPoint, isExplosion,
                                                       attackerViewId)) {
        return;
    }
    // Whatever the sender claims, a hit that came through the room is no offline main player's: the
    // local player's credit goes by the attacker's view id alone.
    TakeDamage(damageValue, hitPoint, isCritical, isExplosion, isAiming, attackerViewId, false);
}

void CharacterHealth::OnDestroy() {
    CurrentHealth.Clear();
    CurrentHealthPercent.Clear();
    CurrentArmorPercent.Clear();
    CurrentFirstAidCount.Clear();
    _healingDisposable.Dispose();
}

// Looks the hub up again whenever the stored reference is empty, so callers do not depend on Awake
// having run; the result is null when the object has no hub, and they must check it.
CharacterDependencies* CharacterHealth::Dependencies() {
    if (!_dependencies) {
        _dependencies = GetComponent<CharacterDependencies>();
    }
    return _dependencies.Get();
}

}  // namespace Script::Characters
