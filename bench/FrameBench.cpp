// The cost of one frame of the loop with a battle's worth of behaviour (and then some): 10,000 active
// components, each doing a little arithmetic in Update, and the same count of every-frame stream
// subscriptions bound to components.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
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

// A prop's behaviour: a little arithmetic every frame, and one prop in twenty turns (a fan, a door, a
// flag), so its collider moves.
class Prop : public engine::Component {
  public:
    explicit Prop(bool turns) : _turns(turns) {}
    void Update() override {
        _phase += engine::Time::DeltaTime();
        if (_turns) {
            GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.f, _phase * 90.f, 0.f));
        }
    }
    float Phase() const { return _phase; }

  private:
    bool _turns;
    float _phase = 0.f;
};

// Data a system reads now and then: no callbacks at all.
class PropData : public engine::Component {
  public:
    int value = 0;
};

// A frame of a map-like scene of 6,000 components on 2,000 objects (400 props of a root and four parts):
// each object has a box collider, a behaviour with Update and a plain data component. At the default
// frame and fixed step, so most frames run one fixed step and some none, as the game's do.
void BM_FrameScene(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime;
    const int objects = static_cast<int>(state.range(0)) / 3;
    engine::Transform* root = nullptr;
    for (int i = 0; i < objects; ++i) {
        const bool isRoot = i % 5 == 0;
        engine::GameObject& object =
            engine::GameObject::Create(isRoot ? "Prop" : "Part", isRoot ? nullptr : root);
        if (isRoot) {
            root = &object.GetTransform();
            object.GetTransform().SetPosition(
                {2.f * static_cast<float>(i / 5 % 20), 0.f, 2.f * static_cast<float>(i / 100)});
        } else {
            object.GetTransform().SetLocalPosition({0.f, 0.3f * static_cast<float>(i % 5), 0.f});
        }
        object.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.25f, 0.5f});
        object.AddComponent<Prop>(i % 100 == 0);
        object.AddComponent<PropData>();
    }
    runtime.StepFrames(1);
    for (auto _ : state) {
        runtime->Step();
    }
    state.counters["components"] = static_cast<double>(runtime->ActiveComponentCount());
}
BENCHMARK(BM_FrameScene)->Arg(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
