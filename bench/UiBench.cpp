// The UI's per-frame lookups in a battle-sized scene: an event system and a few canvases among many
// objects that carry neither (soldiers, props, pick-ups), 6000 components in all.
#include <benchmark/benchmark.h>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace {

class Idle final : public engine::Component {};

// `count` plain components under 100 roots, three canvases with an image each and one event system.
void BuildScene(int count) {
    constexpr int Roots = 100;
    for (int r = 0; r < Roots; ++r) {
        engine::GameObject& root = engine::GameObject::Create("Prop");
        for (int i = 0; i < count / Roots; ++i) {
            engine::GameObject::Create("Part", &root.GetTransform()).AddComponent<Idle>();
        }
    }
    for (int c = 0; c < 3; ++c) {
        engine::GameObject& canvas = engine::GameObject::CreateUi("Canvas");
        canvas.AddComponent<engine::ui::Canvas>().SetSortingOrder(3 - c);
        engine::GameObject::CreateUi("Button", &canvas.GetTransform()).AddComponent<engine::ui::Image>();
    }
    engine::GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
}

// A runtime holding that scene, past its first frame.
struct UiScene {
    explicit UiScene(int count) {
        BuildScene(count);
        runtime.StepFrames(1);
    }
    engine::testing::SteppedRuntime runtime;
};

void BM_UiCurrentEventSystem(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ui::EventSystem::Current());
    }
}
BENCHMARK(BM_UiCurrentEventSystem)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);

void BM_UiRootCanvasesInDrawOrder(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ui::Canvas::RootCanvasesInDrawOrder());
    }
}
BENCHMARK(BM_UiRootCanvasesInDrawOrder)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);

// A pointer's hit test with 16 world-space health bars seen through the main camera over the scene.
void BM_UiRaycastWithHealthBars(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime;
    BuildScene(static_cast<int>(state.range(0)));
    engine::GameObject& eye = engine::GameObject::Create("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0, 2, -12});
    eye.AddComponent<engine::Camera>();
    for (int i = 0; i < 16; ++i) {
        engine::GameObject& bar = engine::GameObject::CreateUi("HealthBar");
        bar.AddComponent<engine::ui::Canvas>().SetRenderMode(engine::ui::RenderMode::WorldSpace);
        bar.GetRectTransform()->SetSizeDelta({100.f, 12.f});
        bar.GetRectTransform()->SetPivot({0.5f, 0.5f});
        bar.GetRectTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        bar.GetTransform().SetPosition(
            {static_cast<float>(i % 4) * 2.f - 3.f, 2.f, static_cast<float>(i / 4) * 3.f});
        engine::GameObject::CreateUi("Fill", &bar.GetTransform()).AddComponent<engine::ui::Image>();
    }
    runtime.StepFrames(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ui::EventSystem::RaycastAll({960.f, 540.f}));
    }
}
BENCHMARK(BM_UiRaycastWithHealthBars)->Arg(6000)->Unit(benchmark::kMicrosecond);

// What the two lookups cost when they walked every loaded object instead of keeping registries.
void BM_UiFindCanvasesByWalking(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Objects::FindObjectsOfType<engine::ui::Canvas>());
        benchmark::DoNotOptimize(engine::Objects::FindObjectsOfType<engine::ui::EventSystem>());
    }
}
BENCHMARK(BM_UiFindCanvasesByWalking)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);

// A whole frame: the event system's routing and the rest of the loop.
void BM_UiFrameStep(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.runtime->Step();
    }
    state.counters["components"] = static_cast<double>(scene.runtime->ActiveComponentCount());
}
BENCHMARK(BM_UiFrameStep)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
