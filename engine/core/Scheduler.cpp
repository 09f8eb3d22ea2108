#include "engine/core/Scheduler.h"

namespace engine {

Scheduler::TimerId Scheduler::Schedule(double dueTime, std::function<void()> callback) {
    const TimerId id = _nextId++;
    _queue.push(Entry{dueTime, id, std::move(callback)});
    _live.insert(id);
    return id;
}

void Scheduler::Cancel(TimerId id) {
    _live.erase(id);
}

void Scheduler::RunDue(double now) {
    while (!_queue.empty() && _queue.top().due <= now) {
        // Move the entry out before running it: the callback may schedule more.
        Entry entry = std::move(const_cast<Entry&>(_queue.top()));
        _queue.pop();
        if (_live.erase(entry.id) == 0) {
            continue;  // cancelled
        }
        entry.callback();
    }
}

double Scheduler::NextDueTime() {
    while (!_queue.empty() && !_live.contains(_queue.top().id)) {
        _queue.pop();
    }
    return _queue.empty() ? -1.0 : _queue.top().due;
}

void Scheduler::Clear() {
    // Callbacks are destroyed, never run; pop one by one so a destructor that schedules is safe.
    while (!_queue.empty()) {
        Entry entry = std::move(const_cast<Entry&>(_queue.top()));
        _queue.pop();
    }
    _live.clear();
}

}  // namespace engine
