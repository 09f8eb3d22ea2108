#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace engine {

// Callbacks due at a time on one of the runtime's clocks, run in due order (then in scheduling order)
// by the runtime's frame loop. A callback that throws is logged and the others still run. Main thread only.
// Invariant: a callback is held only while it is scheduled: running it, cancelling it or clearing the
// scheduler lets it go at once (what it captured is freed then, not at its due time).
class Scheduler {
  public:
    using TimerId = std::uint64_t;

    TimerId Schedule(double dueTime, std::function<void()> callback);
    // Harmless for an id that already ran or was cancelled.
    void Cancel(TimerId id);
    // Runs every callback due at or before `now`; callbacks scheduled meanwhile for `now` or earlier run
    // in the same pass.
    void RunDue(double now);
    std::size_t Pending() const { return _callbacks.size(); }
    bool Empty() const { return Pending() == 0; }
    // The earliest due time, or a negative value when nothing is pending.
    double NextDueTime();
    // Drops every callback without running it.
    void Clear();

  private:
    struct Entry {
        double due;
        TimerId id;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.id > b.id;
        }
    };

    // Cancelled entries stay in the queue (they are small) until they come up or the queue is rebuilt.
    void DropCancelledEntries();

    std::priority_queue<Entry, std::vector<Entry>, Later> _queue;
    std::unordered_map<TimerId, std::function<void()>> _callbacks;  // scheduled, neither run nor cancelled
    TimerId _nextId = 1;
};

}  // namespace engine
