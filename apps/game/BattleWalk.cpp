/*
 * Plays one battle as a queue of steps laid down by the constructor: wait for the own soldier,
 * online also for another player, fight until a result window shows, then wait for the hangar
 * scene. During the fight step, Fight makes one decision a pass, in the order first aid, grenade,
 * reload, then moving and firing, and an earlier choice can end the pass. Observe works apart from
 * the steps and prints what changed in the health of the soldiers on the field. The grenade spans
 * several passes, so its state lives in _grenadeUntil, which is negative while no grenade is held.
 * The mode and the result go into the outcome object shared with the caller.
 */
#include "apps/game/BattleWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/BattleHud.h"
#include "game/content/BattleMenus.h"
#include "game/foundation/Enums.h"

namespace game_app {

namespace {

using namespace Script::Content;
using Script::Characters::CharacterDependencies;
using Script::Characters::CharacterHealth;

// The soldier walks up to this distance of the enemy and fights from there while it sees him.
constexpr float FightingDistance = 14.f;
// Aims at an enemy in sight this close.
constexpr float AimingDistance = 30.f;
// Longer than the aiming distance, so between 30 m and 45 m the soldier fires without aiming while
// he still walks closer.
constexpr float FiringDistance = 45.f;
// Fires while the sights are this close to the enemy.
constexpr float SightsDegrees = 4.f;
// A grenade goes at an enemy in sight between these distances (the marker runs from 5 m to 24 m).
constexpr float GrenadeMinDistance = 8.f;
constexpr float GrenadeMaxDistance = 22.f;
// Where the grenade marker begins, in metres, and how fast it runs out, in metres per second.
// Together they turn a distance into the time the button is held.
constexpr float MarkerStart = 5.f;
constexpr float MarkerSpeed = 16.f;
// First aid below this share of health; not again within the pause.
constexpr float HealBelow = 0.6f;
// The last healing starts out at -10 seconds, so this pause does not delay the first one.
constexpr double HealPauseSeconds = 3.0;
// Out of sight this long, a magazine that is not full is topped up.
constexpr double TopUpAfterSeconds = 2.0;
// Online, another player's soldier comes onto the field within this when the walk needs one; a walk that
// also takes the room's bots waits the shorter time.
constexpr double PlayerWaitSeconds = 90.0;
constexpr double PlayerOrBotsWaitSeconds = 20.0;

// Ownership alone does not single out the player's own soldier, so the callers test isBot beside
// it.
bool OwnedHere(const CharacterDependencies& character) {
    return character.IsMine();
}

}  // namespace

// The outcome is kept by reference and must outlive the walk. The queued steps capture this, so
// the walk must also stay at its address once built.
BattleWalk::BattleWalk(engine::Runtime& runtime, BattleOutcome& outcome, Opponent opponent)
    : Walk(runtime, "battle"), _pilot(runtime), _outcome(outcome), _opponent(opponent) {
    Build();
}

// Without an own soldier, as after his death, there is no side to compare with. Bots and other
// players' soldiers then all count as enemies.
std::string BattleWalk::Describe(const CharacterDependencies& character) const {
    const CharacterDependencies* soldier = _pilot.Soldier();
    const bool enemy = soldier == nullptr ? !OwnedHere(character) || character.isBot
                                          : SoldierPilot::AreEnemies(*soldier, character);
    if (!character.isBot && OwnedHere(character)) {
        return "own soldier";
    }
    if (!character.isBot) {
        return enemy ? "enemy player" : "teammate player";
    }
    return (enemy ? "enemy bot " : "teammate bot ") + std::to_string(character.Id);
}

// Compares each soldier with what the previous call stored for him. The first sighting only stores
// a starting point, so no damage is reported for it.
void BattleWalk::Observe() {
    for (CharacterDependencies* character : engine::Objects::FindObjectsOfType<CharacterDependencies>()) {
        const CharacterHealth* health = character->characterHealth.Get();
        // Health and armour still unset would give a false starting point, and their first real
        // values would then look like a change.
        if (health == nullptr || health->CurrentHealth.Value() == CharacterHealth::Uninitialised ||
            health->CurrentArmor.Value() == CharacterHealth::Uninitialised) {
            continue;
        }
        // The key belongs to the object, so a soldier that respawns as a new object starts with a
        // fresh entry and not with the dead one's values.
        const int key = character->GetGameObject().InstanceId();
        const Seen now{health->CurrentHealth.Value(), health->CurrentArmor.Value(),
                       character->IsDead.Value()};
        const auto it = _seen.find(key);
        if (it == _seen.end()) {
            _seen.emplace(key, now);
            if (!character->isBot && !OwnedHere(*character)) {
                const engine::realtime::NetworkView* view = character->networkView.Get();
                const auto owner = view == nullptr ? std::nullopt : view->Owner();
                std::printf("[game] battle: sees the %s %s (actor %d) at health %d, armour %d\n",
                            Describe(*character).c_str(), owner ? owner->NickName().c_str() : "?",
                            view == nullptr ? -1 : view->OwnerActorNumber(), now.health, now.armour);
            }
            continue;
        }
        Seen& before = it->second;
        // Health and armour are added up, so a hit split between them gives one number: from 100
        // and 50 to 90 and 30 is a damage of 30. A gain makes this negative and prints nothing.
        const int damage = (before.health + before.armour) - (now.health + now.armour);
        if (damage > 0) {
            std::printf("[game] hit: %s, damage %d, health %d, armour %d\n", Describe(*character).c_str(),
                        damage, now.health, now.armour);
        }
        // Reported on the change from alive to dead, so a body that stays on the field is not
        // announced again.
        if (now.dead && !before.dead) {
            std::printf("[game] battle: %s down\n", Describe(*character).c_str());
        }
        before = now;
    }
}

// Works in two phases over many calls: the first presses the button and sets the time to let go,
// later ones wait for that time. The distance is fixed at the press, even if the enemy moves
// meanwhile.
void BattleWalk::Grenade(float enemyDistance, bool inSight) {
    if (_grenadeUntil < 0) {
        // A grenade already thrown rules out another for the rest of the walk, also after a
        // respawn.
        if (_grenadeThrown || !inSight || enemyDistance < GrenadeMinDistance ||
            enemyDistance > GrenadeMaxDistance || !_pilot.Shown(BattleHudPaths::GrenadeButton)) {
            return;
        }
        // The trigger is let go here because Fight returns early while a grenade is held and does
        // not reach its own call to Fire.
        _pilot.Fire(false);
        _pilot.Hold(BattleHudPaths::GrenadeButton);
        _grenadeDistance = enemyDistance;
        // The marker needs this long to reach the enemy. At 21 m it is (21 - 5) / 16 = 1 second;
        // the allowed distances give about 0.19 to 1.06 seconds.
        _grenadeUntil = _runtime.Now() + (enemyDistance - MarkerStart) / MarkerSpeed;
        return;
    }
    if (_runtime.Now() < _grenadeUntil) {
        return;
    }
    // Letting go is the throw. The negative time ends the hold, so Fight moves and shoots again
    // from this same pass.
    _pilot.Lift(BattleHudPaths::GrenadeButton);
    _grenadeUntil = -1.0;
    _grenadeThrown = true;
    std::printf("[game] battle: grenade thrown at about %.0f m\n", _grenadeDistance);
}

void BattleWalk::Fight() {
    CharacterDependencies* soldier = _pilot.Soldier();
    if (soldier == nullptr) {
        // Dead: a mode with respawns brings a new soldier, the others end with the result window.
        _pilot.LiftAll();
        // The hold is dropped without counting as a throw, so the next soldier may still use the
        // grenade.
        _grenadeUntil = -1.0;
        return;
    }
    CharacterDependencies* enemy = _pilot.NearestEnemy();
    if (enemy == nullptr) {
        _pilot.Stand();
        _pilot.Fire(false);
        _pilot.SetAiming(false);
        return;
    }
    const engine::Vector3 position = soldier->GetTransform().Position();
    const engine::Vector3 target = enemy->GetTransform().Position();
    engine::Vector3 flat = target - position;
    // Height is left out, so the limits above are measured along the ground and a slope does not
    // lengthen them.
    flat.y = 0.f;
    const float distance = flat.Magnitude();
    // The check looks at the enemy's chest and not at his position, which low cover or the ground
    // could hide.
    const bool inSight = _pilot.InSight(target + engine::Vector3{0.f, SoldierPilot::ChestHeight, 0.f},
                                        &enemy->GetGameObject());
    const double now = _runtime.Now();
    if (inSight) {
        _lastInSight = now;
    }
    // Turning comes before the choices below, so the soldier keeps facing the enemy in passes that
    // end early with first aid, a grenade or a reload.
    const float angle = _pilot.Face(target);

    // The health value is a share from 0 to 1, so 0.42 is below the limit and is printed as 42%.
    // First aid waits while a grenade is held, and if Heal returns false the pass goes on with the
    // fight.
    if (const CharacterHealth* health = soldier->characterHealth.Get();
        health != nullptr && health->CurrentHealthPercent.Value() < HealBelow &&
        now - _lastHeal > HealPauseSeconds && _grenadeUntil < 0) {
        const int percent = static_cast<int>(std::lround(health->CurrentHealthPercent.Value() * 100.f));
        if (_pilot.Heal()) {
            _lastHeal = now;
            ++_healings;
            std::printf("[game] battle: first aid at health %d%%\n", percent);
            return;
        }
    }
    Grenade(distance, inSight);
    // Standing still keeps the distance the hold time was worked out for. Returning here also
    // keeps a reload or a shot from cutting into the throw.
    if (_grenadeUntil >= 0) {
        _pilot.Stand();
        return;
    }
    // Read before the reload is asked for, so the line below shows the count that led to it.
    const int magazine = _pilot.Magazine();
    // The argument allows a top-up once the enemy has been out of sight for more than 2 seconds. A
    // reload already running is not asked for again.
    if (!soldier->IsReloading.Value() && _pilot.Reload(!inSight && now - _lastInSight > TopUpAfterSeconds)) {
        std::printf("[game] battle: reload at magazine %d\n", magazine);
        return;
    }
    _pilot.SetAiming(inSight && distance < AimingDistance);
    // Sight matters as much as distance: an enemy 10 m away behind a wall is still walked towards
    // until he can be seen.
    if (!inSight || distance > FightingDistance) {
        _pilot.MoveTowards(target);
    } else {
        _pilot.Stand();
    }
    // Decided anew in each pass that gets this far, so the trigger is let go as soon as one
    // condition fails. At 35 m and 2 degrees off he fires; at 35 m and 6 degrees off he does not.
    _pilot.Fire(inSight && distance < FiringDistance && std::abs(angle) < SightsDegrees &&
                !soldier->IsReloading.Value());
    if (soldier->IsAiming.Value() && !_aimingReported) {
        _aimingReported = true;
        std::printf("[game] battle: aiming at the %s %.0f m away\n", Describe(*enemy).c_str(), distance);
    }
}

// Queues the steps in the order they run; nothing is played here. The lambdas run later and read
// the walk's members as they are by then.
void BattleWalk::Build() {
    Add(
        "the soldier",
        [this] {
            const auto& battle = Script::Managers::GameState::CurrentBattleInfo;
            _outcome.mode = battle == nullptr ? "?"
                                              : Script::Enums::ToString(battle->MatchMode()) + " " +
                                                    Script::Enums::ToString(battle->PlayersCount());
            std::string where = "offline";
            // Being in a room counts only when the walk was asked for an online opponent;
            // otherwise the battle is reported as offline.
            if (const auto* client = engine::realtime::RealtimeClient::TryInstance();
                _opponent != Opponent::Anyone && client != nullptr && client->InRoom()) {
                where = "online in room " + client->RoomName() + " as actor " +
                        std::to_string(client->LocalActorNumber()) +
                        (client->IsMasterClient() ? " (master)" : "");
            }
            std::printf("[game] battle: %s on %s, %s\n", _outcome.mode.c_str(),
                        engine::SceneManager::GetActiveScene().Name().c_str(), where.c_str());
        },
        [this] {
            // Both are needed: the soldier may exist before the HUD can take his input.
            const CharacterDependencies* soldier = _pilot.Soldier();
            if (soldier == nullptr || !_pilot.Shown(BattleHudPaths::FireButton)) {
                return false;
            }
            const engine::Vector3 at = soldier->GetTransform().Position();
            std::printf("[game] battle: own soldier on the field at (%.1f, %.1f), magazine %d\n", at.x, at.z,
                        _pilot.Magazine());
            return true;
        },
        60.0);
    if (_opponent != Opponent::Anyone) {
        const bool needed = _opponent == Opponent::Player;
        AddWhile(
            "the other player", [] {}, [this] { _pilot.Stand(); },
            [this, needed] {
                // The match can end during the wait. That fails a walk that needs a player, while
                // the other kind moves on and the fight step finds the result window at once.
                if (Shown(MatchResultWinPath) || Shown(MatchResultLosePath)) {
                    if (needed) {
                        Fail("the other player did not come before the match ended");
                    }
                    return !needed;
                }
                const auto enemies = _pilot.Enemies();
                // Bots and teammates do not end the wait; it takes an enemy that another player
                // controls.
                if (std::ranges::any_of(enemies, [](const CharacterDependencies* enemy) {
                        return !enemy->isBot && !OwnedHere(*enemy);
                    })) {
                    return true;
                }
                // This ends the step at 20 seconds, one second before its own time limit, so
                // turning to the bots is a normal finish and not a timeout.
                if (!needed && StepSeconds() > PlayerOrBotsWaitSeconds) {
                    std::printf("[game] battle: no other player came; the room's bots are the enemy\n");
                    return true;
                }
                return false;
            },
            needed ? PlayerWaitSeconds : PlayerOrBotsWaitSeconds + 1.0);
    }
    AddWhile(
        "the fight", [] {}, [this] { Fight(); },
        [this] {
            if (!Shown(MatchResultWinPath) && !Shown(MatchResultLosePath)) {
                return false;
            }
            // The buttons are let go before the step ends, because Fight no longer runs to release
            // them.
            _pilot.LiftAll();
            // One of the two windows is known to show at this point, so if it is not the win it is
            // the loss.
            _outcome.result = Shown(MatchResultWinPath) ? "Win" : "Lose";
            const char* label = _outcome.result == "Win" ? MatchResultWinLabelPath : MatchResultLoseLabelPath;
            std::printf("[game] result: %s (\"%s\"), %d first aids, grenade %s\n", _outcome.result.c_str(),
                        Text(label).c_str(), _healings, _grenadeThrown ? "thrown" : "kept");
            return true;
        },
        300.0);
    AddSceneWait("back to the hangar", Script::Utils::SceneLoader::HangarSceneName, 30.0);
}

}  // namespace game_app
