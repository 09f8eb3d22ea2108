// One fixed step of a 16-soldier fight on a shipped map with the game's own soldiers: eight duels of bots
// of the two teams, each holding the trigger of an endless-reserve submachine gun aimed at its opponent,
// and a grenade thrown at an opponent every half second, so that a few are always in flight. The step
// covers everything the fight runs: physics, bullet particles and their collisions, grenade arcs,
// explosions, the damage routine and the soldiers' components. Compare with BM_PhysicsBattleFixedStep, whose
// stand-in soldiers only walk and shoot.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/GrenadeController.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/GrenadePool.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/content/Characters.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"
#include "tests/support/OpenLine.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Script::Characters::CharacterDependencies;
using Script::Characters::CharacterHealth;

constexpr int PerTeam = 8;
constexpr int PpshId = 10;
// Enough that nobody dies however long the benchmark runs.
constexpr int EndlessHealth = 1'000'000'000;
constexpr float DuelDistance = 7.f;
// Steps of 20 ms between two grenade throws.
constexpr int GrenadeEverySteps = 25;

struct Thrower {
    CharacterDependencies* hub;
    Vector3 at;
    Vector3 facing;
    Script::Enums::Team team;
};

void BM_CombatFixedStep(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime(
        engine::RuntimeSettings{.simulatedFrameSeconds = 0.02, .fixedDeltaSeconds = 0.02});
    Script::Content::RegisterGameContent();
    // The duels are placed by hand: no match sets up on the map.
    Script::Content::RegisterMapScenes(Script::Content::MapContent::GeometryOnly);
    Script::Managers::GameState::CurrentBattleInfo = std::make_shared<Script::Data::BattleInfo>(
        Script::Enums::MatchMode::TeamMatch, Script::Enums::PlayersCount::EightXEight);
    runtime.LoadScene("Jungle_MP_Map");

    // Eight duels: a soldier of team A on every other team-A spawn point and one of team B a few metres
    // away along the longest free line from it, the two facing each other.
    GameObject* points = GameObject::Find("SpawnPointsTeamA");
    if (points == nullptr || points->Children().size() < 2 * PerTeam) {
        state.SkipWithError("the map has fewer than 16 team-A spawn points");
        return;
    }
    std::vector<CharacterHealth*> healths;
    std::vector<Script::Characters::CharacterWeapon*> weapons;
    std::vector<Thrower> throwers;
    GameObject* root = GameObject::Find(Script::Content::CharactersRootName);
    const auto spawn = [&](Vector3 at, Vector3 facing, Script::Enums::Team team) {
        GameObject* soldier = engine::Objects::Instantiate(
            Script::Content::AiPlayerTemplate, at + Vector3{0.f, 0.2f, 0.f},
            engine::Quaternion::LookRotation(facing), root ? &root->GetTransform() : nullptr);
        // Bare soldiers armed below; their installer would remove them 5 s after they started.
        if (auto* installer = soldier->GetComponent<Script::CharacterView::CharacterViewInstaller>()) {
            engine::Objects::Destroy(*installer);
        }
        auto& hub = *soldier->GetComponent<CharacterDependencies>();
        hub.team = team;
        hub.isBot = true;
        // The duels stand and fire where they were put; a bot's brain would walk them away.
        soldier->GetComponent<Script::Bot::BotAi>()->SetEnabled(false);
        auto& health = *soldier->GetComponent<CharacterHealth>();
        health.startingHealth = EndlessHealth;
        health.startingArmor = 0;
        health.Initialize();
        healths.push_back(&health);
        hub.weapons->InstallWeapon(PpshId, 1, false, true);
        hub.weapons->StartFire();
        weapons.push_back(hub.weapons->ActiveWeapon.Get());
        throwers.push_back({&hub, at, facing, team});
    };
    for (int duel = 0; duel < PerTeam; ++duel) {
        const Vector3 at = points->Children()[static_cast<std::size_t>(2 * duel)]->GetTransform().Position();
        const Vector3 best = test_support::FindOpenLine(at, 20.f).direction;
        spawn(at, best, Script::Enums::Team::A);
        spawn(at + best * DuelDistance, best * -1.f, Script::Enums::Team::B);
    }
    runtime.StepFrames(50);  // land everyone and fill the air with bullets

    Script::Pools::GrenadePool* grenades = Script::Pools::GrenadePool::instance.Get();
    if (grenades == nullptr) {
        state.SkipWithError("the map has no grenade pool");
        return;
    }
    int step = 0;
    std::size_t next = 0;
    int thrown = 0;
    for (auto _ : state) {
        if (++step % GrenadeEverySteps == 0) {
            const Thrower& thrower = throwers[next];
            next = (next + 1) % throwers.size();
            const Vector3 start = thrower.at + Vector3{0.f, 1.5f, 0.f};
            if (engine::Transform* grenade = grenades->GetAndActive(start)) {
                grenade->GetGameObject().GetComponent<Script::Weapons::GrenadeController>()->LaunchGrenade(
                    start, thrower.facing, DuelDistance, thrower.hub->hashCode, false, thrower.team, 0,
                    false);
                ++thrown;
            }
        }
        runtime->Step();
    }

    std::int64_t damage = 0;
    for (const CharacterHealth* health : healths) {
        damage += EndlessHealth - health->CurrentHealth.Value();
    }
    int fired = 0;
    for (const Script::Characters::CharacterWeapon* weapon : weapons) {
        fired += weapon->bullets->EmittedCount();
    }
    state.counters["bulletsFired"] = fired;
    state.counters["grenadesThrown"] = thrown;
    state.counters["soldiers"] = static_cast<double>(healths.size());
    state.counters["damageDealt"] = static_cast<double>(damage);
    state.counters["stepsPerSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Script::Managers::GameState::CurrentBattleInfo.reset();
}
BENCHMARK(BM_CombatFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
