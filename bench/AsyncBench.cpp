// Cost of many awaited delays: each coroutine awaits one Delay, with due times spread over a second of
// the simulated clock (60 frames); the runtime is stepped until every coroutine has resumed.
#include <benchmark/benchmark.h>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

engine::Task<> AwaitOneDelay(int milliseconds, engine::CancellationToken token, int* resumed) {
    co_await engine::Delay(milliseconds, token);
    ++*resumed;
}

void RunDelays(benchmark::State& state, bool withToken) {
    engine::Log::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    engine::Runtime runtime;
    engine::CancellationTokenSource source;  // never cancelled: measures registering and unregistering
    const engine::CancellationToken token = withToken ? source.Token() : engine::CancellationToken();
    for (auto _ : state) {
        int resumed = 0;
        for (int i = 0; i < count; ++i) {
            AwaitOneDelay(1 + i % 1000, token, &resumed);
        }
        int frames = 0;
        while (resumed < count) {
            runtime.Step();
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_DelaysResumed(benchmark::State& state) {
    RunDelays(state, false);
}
void BM_DelaysResumedWithToken(benchmark::State& state) {
    RunDelays(state, true);
}

}  // namespace

BENCHMARK(BM_DelaysResumed)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelaysResumedWithToken)->Arg(100000)->Unit(benchmark::kMillisecond);
