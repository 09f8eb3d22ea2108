#include "engine/rx/FrameStreams.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Runtime.h"

namespace engine::rx::detail {
namespace {

// Runtime -> its sources. An entry is erased when its sources die with the runtime, so a later runtime
// at the same address starts afresh. Never destroyed (see OwnerBinding's registry).
std::unordered_map<const Runtime*, std::weak_ptr<FrameStreams>>& Registry() {
    static auto* registry = new std::unordered_map<const Runtime*, std::weak_ptr<FrameStreams>>();
    return *registry;
}

// Holds a flag up for a scope, handler exceptions included.
class RaisedFlag {
  public:
    explicit RaisedFlag(bool& flag) : _flag(flag) { _flag = true; }
    ~RaisedFlag() { _flag = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

  private:
    bool& _flag;
};

}  // namespace

// One timer subscription. The scheduler's queued callback owns it; the subscription's teardown only
// points at it, so a timer nobody disposes dies with the runtime's scheduler.
class FrameStreams::TimerSource : public std::enable_shared_from_this<TimerSource> {
  public:
    TimerSource(std::weak_ptr<FrameStreams> streams, Scheduler& timers, Observer<std::int64_t> observer,
                double firstDue, double period, bool repeating)
        : _streams(std::move(streams)),
          _timers(timers),
          _observer(std::move(observer)),
          _firstDue(firstDue),
          _period(period),
          _repeating(repeating) {}

    void ScheduleNext() {
        // Each due time is counted from the first one, never from when the last tick ran, so a late
        // frame does not push every later tick back.
        const double due = _firstDue + static_cast<double>(_ticks) * _period;
        _id = _timers.Schedule(due - DueTolerance, [self = shared_from_this()] { self->Fire(); });
        _pending = true;
    }

    void Stop() {
        // Cancelling lets go of the queued callback, which may be the last owner of this source.
        const auto self = shared_from_this();
        _stopped = true;
        // The scheduler outlives the sources (both belong to the runtime); without sources there is
        // no runtime left to cancel on.
        if (_pending && !_streams.expired()) {
            _pending = false;
            _timers.Cancel(_id);
        }
        // Let go of the handlers now (unless they are running, in which case Fire lets go when they return).
        if (!_firing) {
            ReleaseHandlers();
        }
    }

  private:
    void Fire() {
        _pending = false;
        if (_stopped) {
            return;
        }
        const std::int64_t tick = _ticks++;
        {
            const RaisedFlag firing(_firing);
            _observer.onNext(tick);
            if (!_stopped) {
                if (_repeating) {
                    ScheduleNext();  // when already due again, the scheduler runs it in this same pass
                } else {
                    _observer.onCompleted();
                }
            }
        }
        if (_stopped) {
            ReleaseHandlers();
        }
    }

    void ReleaseHandlers() {
        auto released = std::move(_observer);
        _observer = {};
    }

    std::weak_ptr<FrameStreams> _streams;
    Scheduler& _timers;
    Observer<std::int64_t> _observer;
    double _firstDue;
    double _period;
    bool _repeating;
    std::int64_t _ticks = 0;
    Scheduler::TimerId _id = 0;
    bool _pending = false;
    bool _stopped = false;
    bool _firing = false;
};

std::shared_ptr<FrameStreams> FrameStreams::OfCurrentRuntime(const char* streamName) {
    Runtime* runtime = Runtime::TryCurrent();
    if (runtime == nullptr) {
        throw std::logic_error(std::string("engine::rx::") + streamName +
                               " was subscribed while no engine::Runtime exists; make a Runtime first");
    }
    if (Runtime::CurrentMainThread() != std::this_thread::get_id()) {
        throw std::logic_error(std::string("engine::rx::") + streamName +
                               " was subscribed off the main thread; streams run on the main thread only");
    }
    auto& slot = Registry()[runtime];
    if (auto existing = slot.lock()) {
        return existing;
    }
    auto created = std::make_shared<FrameStreams>(*runtime);
    slot = created;
    runtime->AddPhaseHook(FramePhase::Streams, [created] { created->RunEveryFrame(); });
    return created;
}

FrameStreams::FrameStreams(Runtime& runtime) : _runtime(runtime) {}

FrameStreams::~FrameStreams() {
    const auto it = Registry().find(&_runtime);
    if (it != Registry().end() && it->second.expired()) {
        Registry().erase(it);
    }
}

void FrameStreams::AddFrameEntry(std::function<void()> tick,
                                 const std::shared_ptr<Subscription>& subscription) {
    auto entry = std::make_shared<FrameEntry>();
    entry->tick = std::move(tick);
    _entries.push_back(entry);
    subscription->AddTeardown([weakStreams = weak_from_this(), weakEntry = std::weak_ptr<FrameEntry>(entry)] {
        const auto streams = weakStreams.lock();
        const auto entry = weakEntry.lock();
        if (streams && entry) {
            streams->Remove(*entry);
        }
    });
}

void FrameStreams::Remove(FrameEntry& entry) {
    if (entry.removed) {
        return;
    }
    entry.removed = true;
    ++_removed;
    if (_dispatching) {
        return;  // the entry's tick may be the one running; the sweep before the next walk drops it
    }
    // Released now, not at the next sweep, so a disposed subscription lets go of what its handlers hold.
    auto released = std::move(entry.tick);
    entry.tick = nullptr;
}

void FrameStreams::AddEveryUpdate(Observer<std::int64_t> observer,
                                  const std::shared_ptr<Subscription>& subscription) {
    Runtime* runtime = &_runtime;
    AddFrameEntry([runtime, observer = std::move(observer)] { observer.onNext(runtime->FrameCount()); },
                  subscription);
}

void FrameStreams::AddNextFrame(Observer<Unit> observer, const std::shared_ptr<Subscription>& subscription) {
    Runtime* runtime = &_runtime;
    // The frame count during a frame is that frame's number, and between frames the last one's; either
    // way the next frame is the first with a larger count.
    const int subscribedIn = runtime->FrameCount();
    AddFrameEntry(
        [runtime, subscribedIn, observer = std::move(observer)] {
            if (runtime->FrameCount() <= subscribedIn) {
                return;
            }
            observer.onNext(Unit{});
            observer.onCompleted();
        },
        subscription);
}

void FrameStreams::AddTimer(double dueSeconds, double periodSeconds, bool repeating,
                            Observer<std::int64_t> observer,
                            const std::shared_ptr<Subscription>& subscription) {
    const double firstDue = _runtime.GameTime() + std::max(0.0, dueSeconds);
    auto source = std::make_shared<TimerSource>(weak_from_this(), _runtime.StreamTimers(),
                                                std::move(observer), firstDue, periodSeconds, repeating);
    subscription->AddTeardown([weakSource = std::weak_ptr<TimerSource>(source)] {
        if (const auto source = weakSource.lock()) {
            source->Stop();
        }
    });
    if (!subscription->IsDisposed()) {
        source->ScheduleNext();
    }
}

void FrameStreams::RunEveryFrame() {
    Sweep();
    Walk();
    // Subscriptions that ended during the walk let go of their handlers now rather than next frame.
    Sweep();
}

void FrameStreams::Walk() {
    const RaisedFlag dispatching(_dispatching);
    // Subscriptions made during the walk start next frame: only the entries present now are walked.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        FrameEntry& entry = *_entries[i];  // the vector may grow meanwhile; the entry itself stays put
        if (!entry.removed) {
            CallbackGuard::Run("An every-frame stream", entry.tick);
        }
    }
}

void FrameStreams::Sweep() {
    if (_removed == 0 || _dispatching) {
        return;
    }
    std::erase_if(_entries, [](const auto& entry) { return entry->removed; });
    _removed = 0;
}

}  // namespace engine::rx::detail
