// Writes to observable values, as every character state and HUD relay does many times per frame.
// The write path must not allocate: this file replaces the global allocation functions of the benchmark
// binary to count every allocation, and a benchmark that sees one fails.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/core/Math.h"
#include "game/foundation/Reactive.h"

namespace {
std::atomic<std::uint64_t> allocations{0};

void* CountedAllocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) {
        return memory;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return CountedAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return CountedAllocateAligned(size, alignment);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}

namespace {

using Script::Utils::Reactive;

// Reports allocations per write and fails the benchmark when there was any.
void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    const std::uint64_t counted = allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_write"] =
        benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
    if (counted != 0) {
        state.SkipWithError("the write path allocated");
    }
}

// A write that changes the value, delivered to 0..3 handlers.
void BM_ReactiveIntWriteWithChange(benchmark::State& state) {
    Reactive<int> value;
    std::int64_t sink = 0;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        value.Changed += [&sink](int v) { sink += v; };
    }
    int next = 0;
    const std::uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        value.SetValue(++next);
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReactiveIntWriteWithChange)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// A write of the value already held: one comparison, no delivery.
void BM_ReactiveIntWriteWithoutChange(benchmark::State& state) {
    Reactive<int> value(5);
    std::int64_t sink = 0;
    for (int i = 0; i < 3; ++i) {
        value.Changed += [&sink](int v) { sink += v; };
    }
    const std::uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        value.SetValue(5);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReactiveIntWriteWithoutChange);

// The touch axes: a two-float vector written every frame, changing.
void BM_ReactiveVector2WriteWithChange(benchmark::State& state) {
    Reactive<engine::Vector2> axes;
    float sink = 0.f;
    axes.Changed += [&sink](engine::Vector2 v) { sink += v.x; };
    float x = 0.f;
    const std::uint64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        x += 1.f;
        axes.SetValue({x, 0.5f});
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReactiveVector2WriteWithChange);

}  // namespace
