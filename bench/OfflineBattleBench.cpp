// Whole offline battles of 16 soldiers (the local one standing still, 15 bots) on the largest map,
// simulated as fast as one core allows: game seconds per wall second against the 200x goal, and the
// share of the wall time spent in physics, in the bots, in navigation and in everything else.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <typeinfo>

#include "engine/core/CostProfiler.h"
#include "game/battle/bots/BotAi.h"
#include "game/foundation/Enums.h"
#include "tests/support/battle/OfflineBattle.h"

namespace {

using engine::CostProfiler;
using engine::CostSection;
using Script::Enums::MatchMode;

constexpr double Goal = 200.0;
// The largest map: the most geometry and the longest ways between the spawn points.
constexpr const char* LargestMap = "Jungle_MP_Map";

void BM_OfflineBattle(benchmark::State& state) {
    const auto mode = static_cast<MatchMode>(state.range(0));
    CostProfiler::ClearAttributions();
    CostProfiler::AttributeType(typeid(Script::Bot::BotAi), CostSection::Bots);

    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    double physics = 0.0;
    double bots = 0.0;
    double navigation = 0.0;
    int decided = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        battle_testing::OfflineBattleSettings settings;
        settings.map = LargestMap;
        settings.mode = mode;
        settings.players = mode == MatchMode::DeathMatch ? Script::Enums::PlayersCount::DeathMatch
                                                         : Script::Enums::PlayersCount::EightXEight;
        settings.seed = seed++;
        battle_testing::OfflineBattle battle(settings);
        if (!battle.Start()) {
            state.SkipWithError(battle.Error().c_str());
            break;
        }
        CostProfiler::Reset();
        CostProfiler::SetEnabled(true);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        while (battle.Step()) {
        }
        const auto end = std::chrono::steady_clock::now();

        state.PauseTiming();
        CostProfiler::SetEnabled(false);
        wallSeconds += std::chrono::duration<double>(end - start).count();
        gameSeconds += battle.GameSeconds();
        physics += CostProfiler::Seconds(CostSection::Physics);
        bots += CostProfiler::Seconds(CostSection::Bots);
        navigation += CostProfiler::Seconds(CostSection::Navigation);
        decided += battle.Decided() ? 1 : 0;
        state.ResumeTiming();
    }
    CostProfiler::ClearAttributions();
    if (wallSeconds <= 0.0) {
        return;
    }
    state.counters["game_seconds_per_wall_second"] = gameSeconds / wallSeconds;
    state.counters["goal_game_seconds_per_wall_second"] = Goal;
    state.counters["game_seconds_per_battle"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["battles_decided"] = decided;
    state.counters["physics_share"] = physics / wallSeconds;
    state.counters["bots_share"] = bots / wallSeconds;
    state.counters["navigation_share"] = navigation / wallSeconds;
    state.counters["other_share"] = (wallSeconds - physics - bots - navigation) / wallSeconds;
}
BENCHMARK(BM_OfflineBattle)
    ->Arg(static_cast<int>(MatchMode::TeamMatch))
    ->Arg(static_cast<int>(MatchMode::DeathMatch))
    ->Arg(static_cast<int>(MatchMode::CaptureFlagTeam))
    ->Unit(benchmark::kSecond)
    ->Iterations(3);

}  // namespace
