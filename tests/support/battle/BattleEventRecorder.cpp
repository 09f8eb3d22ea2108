/*
 * Turns a running battle into a list of events, counts per kind and a digest, by comparing each
 * character with a snapshot from the previous look. Attach hooks Observe to the end of the frame;
 * Observe passes each character to Look and then checks the battle record in LookAtRecord, and
 * both write through Record. Pick-up attempts are the exception: callbacks collect them in a
 * shared inbox between looks. Other changes that cancel out between two looks leave no event.
 */
#include "tests/support/battle/BattleEventRecorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/GameState.h"
#include "game/content/Maps.h"

namespace battle_testing {

namespace {

using Script::Characters::CharacterDependencies;

// Indexed by the enum's value, so the order must match BattleEventKind, and a new kind needs both
// a name here and a higher BattleEventKindCount.
constexpr const char* KindNames[BattleEventKindCount] = {
    "Spawn",  "Death",     "Shot",        "Hit",       "Heal",        "Grenade",
    "PickUp", "FlagTaken", "FlagDropped", "FlagPoint", "MatchResult", "RunAway"};

// Rounds to the nearest whole decimetre, halves away from zero: 1.26 m becomes 13 and -0.44 m
// becomes -4.
int Decimetres(float metres) {
    return static_cast<int>(std::lround(metres * 10.f));
}

// Feeds the value in as eight bytes, lowest first. Shifting instead of reading memory makes the
// digest independent of the machine's byte order, and the fixed width keeps neighbouring fields
// apart.
void Fold(std::uint64_t& digest, std::int64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
        digest ^= static_cast<std::uint64_t>(value >> (byte * 8)) & 0xFFu;
        digest *= 1099511628211ull;  // FNV-1a prime
    }
}

// Both values must be installed. Otherwise the Uninitialised marker would enter the snapshot as a
// real amount, and the next look would report a false hit or heal.
bool HasHealth(const CharacterDependencies& hub) {
    using Script::Characters::CharacterHealth;
    const auto* health = hub.characterHealth.Get();
    return health != nullptr && health->CurrentHealth.Value() != CharacterHealth::Uninitialised &&
           health->CurrentArmor.Value() != CharacterHealth::Uninitialised;
}

// Look calls this only after HasHealth, so the 0 for a missing component does not reach a
// snapshot.
int HealthOf(const CharacterDependencies& hub) {
    const auto* health = hub.characterHealth.Get();
    return health != nullptr ? health->CurrentHealth.Value() : 0;
}

int ArmorOf(const CharacterDependencies& hub) {
    const auto* health = hub.characterHealth.Get();
    return health != nullptr ? health->CurrentArmor.Value() : 0;
}

int MagazineOf(const CharacterDependencies& hub) {
    const auto* weapons = hub.weapons.Get();
    return weapons != nullptr ? weapons->ActiveWeaponMagazine.Value() : 0;
}

int GrenadesOf(const CharacterDependencies& hub) {
    const auto* grenade = hub.GetGameObject().GetComponent<Script::Characters::CharacterGrenade>();
    return grenade != nullptr ? grenade->CurrentGrenadeCount.Value() : 0;
}

bool CarriesFlag(const CharacterDependencies& hub) {
    const auto* flag = hub.characterFlag.Get();
    return flag != nullptr && flag->Picked();
}

}  // namespace

const char* ToString(BattleEventKind kind) {
    return KindNames[static_cast<int>(kind)];
}

// Dividing by 10.0 turns decimetres back into metres for reading: 13 prints as 1.3.
std::string Describe(const BattleEvent& event) {
    return fmt::format("frame {} {} character {} ({}{}) value {} at ({}, {})", event.frame,
                       ToString(event.kind), event.character, Script::Enums::ToString(event.team),
                       event.bot ? ", bot" : "", event.value, event.x / 10.0, event.z / 10.0);
}

BattleEventRecorder::~BattleEventRecorder() {
    Detach();
}

void BattleEventRecorder::Attach(engine::Runtime& runtime) {
    // Keeps a second Attach from leaving two hooks. Events, counts and the digest carry on from
    // where they were.
    Detach();
    _runtime = &runtime;
    _serial = runtime.Serial();
    // After deferred destruction, so a removed character is gone from the look that follows its removal.
    _hook = runtime.AddPhaseHook(engine::FramePhase::EndOfFrame, [this] { Observe(); });
}

void BattleEventRecorder::Detach() {
    // The runtime may already have gone (and its hooks with it).
    const engine::Runtime* current = engine::Runtime::TryCurrent();
    // A later runtime may sit at the same address as the one attached to, so the serial must match
    // as well as the pointer. The stored pointer is not dereferenced until both do.
    if (_hook != 0 && current == _runtime && current != nullptr && current->Serial() == _serial) {
        _runtime->RemovePhaseHook(_hook);
    }
    _hook = 0;
    _runtime = nullptr;
}

// Each field is folded in a fixed order. Adding a field or reordering these lines changes every
// digest, including any kept for comparison.
void BattleEventRecorder::Record(BattleEvent event) {
    Fold(_digest, event.frame);
    Fold(_digest, static_cast<int>(event.kind));
    Fold(_digest, event.character);
    Fold(_digest, static_cast<int>(event.team));
    Fold(_digest, event.bot ? 1 : 0);
    Fold(_digest, event.value);
    Fold(_digest, event.x);
    Fold(_digest, event.z);
    ++_counts[static_cast<std::size_t>(event.kind)];
    _events.push_back(event);
}

void BattleEventRecorder::Observe() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (runtime == nullptr) {
        return;
    }
    const int frame = runtime->FrameCount();
    // Look sets the mark again for each character it finds; whatever stays unmarked is dropped
    // below. With no characters' root in the scene, that forgets them all.
    for (Watched& watched : _watched) {
        watched.seen = false;
    }
    if (engine::GameObject* root =
            engine::SceneManager::GetActiveScene().FindRoot(Script::Content::CharactersRootName)) {
        const engine::Transform& characters = root->GetTransform();
        for (int i = 0; i < characters.ChildCount(); ++i) {
            engine::GameObject& object = characters.GetChild(i)->GetGameObject();
            if (auto* hub = object.GetComponent<CharacterDependencies>()) {
                Look(*hub, frame);
            }
        }
    }
    // A character destroyed (or moved away) is forgotten; a later one with its slot is a new spawn.
    std::erase_if(_watched, [](const Watched& watched) { return !watched.seen || !watched.hub; });
    // Emptied only after the loop, since each Look searches the whole inbox for its own character.
    // It is cleared in place because the listeners hold this same vector.
    _pickUps->clear();
    LookAtRecord(frame);
}

// The first look at a living character stores its snapshot and records only a Spawn. Later looks
// compare field by field in a fixed order, which is also the order of events within a frame, and
// then renew the snapshot.
void BattleEventRecorder::Look(CharacterDependencies& hub, int frame) {
    const int instanceId = hub.GetGameObject().InstanceId();
    const engine::Vector3 at = hub.GetTransform().Position();
    const auto event = [&](BattleEventKind kind, int value) {
        Record({frame, kind, hub.Id, hub.team, hub.isBot, value, Decimetres(at.x), Decimetres(at.z)});
    };

    auto found = std::find_if(_watched.begin(), _watched.end(), [instanceId](const Watched& watched) {
        return watched.instanceId == instanceId;
    });
    if (found == _watched.end()) {
        // Not in the battle yet: inactive, dead, or its health not installed.
        if (!hub.GetGameObject().ActiveInHierarchy() || hub.IsDead.Value() || !HasHealth(hub)) {
            return;
        }
        Watched watched{.instanceId = instanceId,
                        .hub = engine::Ref(hub),
                        .health = HealthOf(hub),
                        .armor = ArmorOf(hub),
                        .magazine = MagazineOf(hub),
                        .grenades = GrenadesOf(hub),
                        .flag = CarriesFlag(hub),
                        .ai = engine::Ref(hub.GetGameObject().GetComponent<Script::Bot::BotAi>()),
                        .seen = true};
        // A run already under way at first sight is part of the starting state, so it does not
        // count as a RunAway.
        watched.running = watched.ai && watched.ai->InScriptedRun();
        // Pick-up attempts arrive between looks; the inbox outlives whichever of the two goes first.
        hub.OnPickObject.AddListener([inbox = _pickUps, instanceId](Script::Enums::PickableObjects kind) {
            inbox->push_back({instanceId, kind});
        });
        _watched.push_back(watched);
        event(BattleEventKind::Spawn, watched.health);
        return;
    }

    Watched& watched = *found;
    watched.seen = true;
    if (!HasHealth(hub)) {
        return;  // an installer starting it over; the next installed values are compared
    }
    const int health = HealthOf(hub);
    const int armor = ArmorOf(hub);
    // Health and armour are summed, so damage taken by either counts. The sums are made in long
    // long so that large values cannot overflow int.
    const long long loss =
        (static_cast<long long>(watched.health) + watched.armor) - (static_cast<long long>(health) + armor);
    // From 80 health and 50 armour to 70 and 40 is a Hit of 20. Health up 10 with armour down 30
    // is also a Hit of 20, with no Heal. Armour rising alone records nothing.
    if (loss > 0) {
        event(BattleEventKind::Hit, static_cast<int>(loss));
    } else if (health > watched.health) {
        event(BattleEventKind::Heal, health - watched.health);
    }
    const int magazine = MagazineOf(hub);
    // Only a drop counts, so a reload passes silently. Going from 30 to 27 between looks is one
    // event with value 3.
    if (magazine < watched.magazine) {
        event(BattleEventKind::Shot, watched.magazine - magazine);
    }
    const int grenades = GrenadesOf(hub);
    if (grenades < watched.grenades) {
        event(BattleEventKind::Grenade, watched.grenades - grenades);
    }
    for (const PickUp& pickUp : *_pickUps) {
        if (pickUp.instanceId == instanceId) {
            event(BattleEventKind::PickUp, static_cast<int>(pickUp.kind));
        }
    }
    const bool flag = CarriesFlag(hub);
    if (flag != watched.flag) {
        event(flag ? BattleEventKind::FlagTaken : BattleEventKind::FlagDropped, 0);
    }
    const Script::Bot::BotAi* ai = watched.ai.Get();
    const bool running = ai != nullptr && ai->InScriptedRun();
    if (running && !watched.running && ai->IsThinking()) {
        event(BattleEventKind::RunAway, 0);
    }
    // Stored even while the bot is not thinking, so a run that began before it thought is not
    // reported once thinking starts.
    watched.running = running;
    const bool dead = hub.IsDead.Value();
    // Checked last, so the hit that killed a character comes before its Death. Only the change to
    // dead is recorded, not each frame spent dead.
    if (dead && !watched.dead) {
        event(BattleEventKind::Death, 0);
    }
    watched.health = health;
    watched.armor = armor;
    watched.magazine = magazine;
    watched.grenades = grenades;
    watched.flag = flag;
    watched.dead = dead;
}

void BattleEventRecorder::LookAtRecord(int frame) {
    const auto& battle = Script::Managers::GameState::CurrentBattleInfo;
    if (battle == nullptr) {
        return;
    }
    // Each team is paired with a pointer to its member, so the assignment at the end of the loop
    // updates the recorder itself.
    for (const auto& [team, last] :
         {std::pair{Script::Enums::Team::A, &_pointsA}, std::pair{Script::Enums::Team::B, &_pointsB}}) {
        const float points = battle->TeamFlagScore.GetTeamPoints(team);
        // Points are fractional but the value is cut to a whole number: a rise from 2.2 to 2.7
        // records 2. A fall records nothing, yet is stored, so later rises are measured from the
        // lower score.
        if (points > *last) {
            Record({frame, BattleEventKind::FlagPoint, -1, team, false, static_cast<int>(points), 0, 0});
        }
        *last = points;
    }
    // The result stays set on the record from frame to frame; the flag makes it a single event per
    // recorder.
    if (!_resultSeen && battle->MatchResult().has_value()) {
        _resultSeen = true;
        Record({frame, BattleEventKind::MatchResult, -1, battle->PlayerTeam(), false,
                static_cast<int>(*battle->MatchResult()), 0, 0});
    }
}

}  // namespace battle_testing
