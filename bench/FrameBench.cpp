// The cost of one frame of the loop with a battle's worth of behaviour (and then some): 10,000 active
// components, each doing a little arithmetic in Update, and the same count of every-frame stream
// subscriptions bound to components.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

constexpr int ComponentCount = 10000;

// Moves a point along a velocity that turns a little each frame.
class Drifter : public engine::Component {
  public:
    void Update() override {
        const float dt = engine::Time::DeltaTime();
        _velocity = _velocity + engine::Vector3(-_velocity.z, 0.f, _velocity.x) * (0.1f * dt);
        _position += _velocity * dt;
        if (_position.SqrMagnitude() > 1e6f) {
            _position = engine::Vector3::Zero();
        }
    }
    float Checksum() const { return _position.x + _position.z; }

  private:
    engine::Vector3 _position;
    engine::Vector3 _velocity{1.f, 0.f, 0.5f};
};

void BM_FrameStepComponents(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject::Create("Drifter").AddComponent<Drifter>();
    }
    runtime.StepFrames(1);  // Start
    for (auto _ : state) {
        runtime->Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["components"] = static_cast<double>(runtime->ActiveComponentCount());
}
BENCHMARK(BM_FrameStepComponents)->Arg(ComponentCount)->Unit(benchmark::kMicrosecond);

// Every-frame streams instead of Update: the Streams phase walking 10,000 bound subscriptions.
void BM_FrameStepEveryUpdateStreams(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime;
    const int count = static_cast<int>(state.range(0));
    std::int64_t sink = 0;
    for (int i = 0; i < count; ++i) {
        auto& owner = engine::GameObject::Create("Owner").AddComponent<engine::Component>();
        engine::rx::EveryUpdate().Subscribe([&sink](std::int64_t frame) { sink += frame; }).AddTo(owner);
    }
    runtime.StepFrames(1);
    for (auto _ : state) {
        runtime->Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FrameStepEveryUpdateStreams)->Arg(ComponentCount)->Unit(benchmark::kMicrosecond);

}  // namespace
