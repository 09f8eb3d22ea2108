// Navigation on the battle maps: how many path queries a frame can afford (sixteen bots re-path every
// 333 ms, so a few dozen a second is the need), sampling as bots do when they have no path, and the
// bake a map costs when its scene loads for the first time in a process.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/MapLoader.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

const char* const Maps[] = {"USSR_MP_Map",   "Egypet_MP_Map",       "Germany_MP_Map",
                            "France_MP_Map", "MilitaryBase_MP_Map", "Jungle_MP_Map"};
const char* const SpawnLists[] = {"SpawnPoints", "SpawnPointsDeathMatch", "SpawnPointsTeamA",
                                  "SpawnPointsTeamB"};

// A map loaded into a fresh runtime, with every spawn point as a path end.
struct LoadedMap {
    engine::testing::SteppedRuntime runtime;
    engine::MapLoadResult result;
    std::vector<engine::Vector3> points;
    bool ok = false;

    explicit LoadedMap(const char* name) {
        ok = engine::MapLoader::Load(std::string("maps/") + name, result) && result.navigation != nullptr &&
             result.navigation->Data() != nullptr;
        runtime.StepFrames(1);
        for (const char* list : SpawnLists) {
            if (const engine::GameObject* root = engine::GameObject::Find(list)) {
                for (const auto& child : root->Children()) {
                    points.push_back(child->GetTransform().Position());
                }
            }
        }
    }
};

// Paths between spawn points picked at random: most cross the map, as bots chasing enemies do.
void BM_NavCalculatePath(benchmark::State& state) {
    const char* name = Maps[state.range(0)];
    LoadedMap map(name);
    if (!map.ok || map.points.size() < 2) {
        state.SkipWithError("map did not load");
        return;
    }
    const int mask = state.range(1) != 0 ? engine::NavMesh::AllAreas : 1 << engine::NavMesh::WalkableArea;
    std::vector<std::pair<engine::Vector3, engine::Vector3>> pairs;
    engine::Random::InitState(7);
    const int count = static_cast<int>(map.points.size());
    for (int i = 0; i < 256; ++i) {
        pairs.emplace_back(map.points[engine::Random::Range(0, count)],
                           map.points[engine::Random::Range(0, count)]);
    }
    engine::NavMeshPath path;
    std::size_t next = 0;
    std::int64_t corners = 0;
    for (auto _ : state) {
        const auto& [from, to] = pairs[next];
        next = (next + 1) % pairs.size();
        benchmark::DoNotOptimize(engine::NavMesh::CalculatePath(from, to, mask, path));
        corners += path.CornerCount();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(name) + (mask == engine::NavMesh::AllAreas ? " all areas" : " walkable"));
    state.counters["corners/path"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavCalculatePath)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1}})
    ->Args({5, 0})
    ->Unit(benchmark::kMicrosecond);

// A bot without a path looks for the mesh within 10 units of a point ahead of it.
void BM_NavSamplePosition(benchmark::State& state) {
    LoadedMap map(Maps[state.range(0)]);
    if (!map.ok) {
        state.SkipWithError("map did not load");
        return;
    }
    std::vector<engine::Vector3> probes;
    engine::Random::InitState(11);
    for (int i = 0; i < 256; ++i) {
        probes.push_back({engine::Random::Range(-45.f, 45.f), 1.f, engine::Random::Range(-45.f, 45.f)});
    }
    engine::NavMeshHit hit;
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            engine::NavMesh::SamplePosition(probes[next], hit, 10.f, engine::NavMesh::AllAreas));
        next = (next + 1) % probes.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(Maps[state.range(0)]);
}
BENCHMARK(BM_NavSamplePosition)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

// The bake at a map's first load in a process (later loads reuse it).
void BM_NavBakeMap(benchmark::State& state) {
    const char* name = Maps[state.range(0)];
    LoadedMap map(name);
    if (!map.ok) {
        state.SkipWithError("map did not load");
        return;
    }
    const engine::NavMeshSurface& surface = *map.result.navigation;
    int polygons = 0;
    for (auto _ : state) {
        const auto baked =
            engine::NavMeshBuilder::Bake(surface.buildSettings, surface.Sources(), surface.Links());
        polygons = baked ? baked->polygonCount : 0;
        benchmark::DoNotOptimize(baked);
    }
    state.SetLabel(name);
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavBakeMap)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
