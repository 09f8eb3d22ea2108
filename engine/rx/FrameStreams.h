#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/rx/Observable.h"

namespace engine {
class Runtime;
}

namespace engine::rx::detail {

// The stream sources of one runtime: the every-frame list run by a Streams-phase hook, and the timers on
// the runtime's stream scheduler (scaled game time). Made on first use and owned by the runtime's hook,
// so it (with every handler it holds) goes away with the runtime; subscriptions only point at it weakly.
class FrameStreams : public std::enable_shared_from_this<FrameStreams> {
  public:
    // A due time this close counts as reached: frame times are sums (1/60 + 1/60 + ...), and a timer of
    // exactly one second must fire in frame 60, not 61.
    static constexpr double DueTolerance = 1e-9;

    // The sources of the current runtime. Throws std::logic_error naming `streamName` when no runtime is
    // current, or when called off the runtime's main thread.
    static std::shared_ptr<FrameStreams> OfCurrentRuntime(const char* streamName);

    explicit FrameStreams(Runtime& runtime);
    ~FrameStreams();
    FrameStreams(const FrameStreams&) = delete;
    FrameStreams& operator=(const FrameStreams&) = delete;

    // Every frame's Streams phase, with the frame count; the first call comes in this frame when the
    // Streams phase has not run yet, else in the next one.
    void AddEveryUpdate(Observer<std::int64_t> observer, const std::shared_ptr<Subscription>& subscription);
    // Once, in the next frame's Streams phase, then completion.
    void AddNextFrame(Observer<Unit> observer, const std::shared_ptr<Subscription>& subscription);
    // At game time now + due, then (when `repeating`) every `period` after that due time; a one-shot timer
    // completes after its value. Values count the ticks from 0.
    void AddTimer(double dueSeconds, double periodSeconds, bool repeating, Observer<std::int64_t> observer,
                  const std::shared_ptr<Subscription>& subscription);

  private:
    struct FrameEntry {
        std::function<void()> tick;
        bool removed = false;
    };
    class TimerSource;

    void AddFrameEntry(std::function<void()> tick, const std::shared_ptr<Subscription>& subscription);
    void Remove(FrameEntry& entry);
    void RunEveryFrame();
    void Walk();
    void Sweep();

    Runtime& _runtime;
    // In subscription order. Removed entries are only flagged while the list is being walked and are
    // swept out before the next walk, so indexes stay valid during dispatch.
    std::vector<std::shared_ptr<FrameEntry>> _entries;
    std::size_t _removed = 0;
    bool _dispatching = false;
};

}  // namespace engine::rx::detail
