#include "engine/core/Scheduler.h"

#include <utility>

#include "engine/core/CallbackGuard.h"

namespace engine {

Scheduler::TimerId Scheduler::Schedule(double dueTime, std::function<void()> callback) {
    const TimerId id = _nextId++;
    _queue.push(Entry{dueTime, id});
    _callbacks.emplace(id, std::move(callback));
    return id;
}

void Scheduler::Cancel(TimerId id) {
    const auto it = _callbacks.find(id);
    if (it == _callbacks.end()) {
        return;
    }
    // Destroyed after the erase: what it captured may schedule or cancel in its destructor.
    const std::function<void()> cancelled = std::move(it->second);
    _callbacks.erase(it);
    if (_queue.size() > 64 && _queue.size() > 2 * _callbacks.size()) {
        DropCancelledEntries();
    }
}

void Scheduler::RunDue(double now) {
    while (!_queue.empty() && _queue.top().due <= now) {
        const TimerId id = _queue.top().id;
        _queue.pop();
        const auto it = _callbacks.find(id);
        if (it == _callbacks.end()) {
            continue;  // cancelled
        }
        // Moved out before it runs: the callback may schedule more.
        std::function<void()> callback = std::move(it->second);
        _callbacks.erase(it);
        CallbackGuard::Run("A timer callback", callback);
    }
}

double Scheduler::NextDueTime() {
    while (!_queue.empty() && !_callbacks.contains(_queue.top().id)) {
        _queue.pop();
    }
    return _queue.empty() ? -1.0 : _queue.top().due;
}

void Scheduler::Clear() {
    // Callbacks are destroyed, never run; one that schedules while it is destroyed lands in the emptied
    // scheduler.
    auto dropped = std::move(_callbacks);
    _callbacks.clear();
    _queue = {};
    dropped.clear();
}

void Scheduler::DropCancelledEntries() {
    std::vector<Entry> live;
    live.reserve(_callbacks.size());
    while (!_queue.empty()) {
        if (_callbacks.contains(_queue.top().id)) {
            live.push_back(_queue.top());
        }
        _queue.pop();
    }
    _queue = std::priority_queue<Entry, std::vector<Entry>, Later>(Later{}, std::move(live));
}

}  // namespace engine
