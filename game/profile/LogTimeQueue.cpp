/*
 * A mutex-guarded queue whose size is brought back to the cap by each call that adds entries.
 * Enqueue and Requeue add at the tail and trim; DrainAll takes everything.
 */
#include "game/profile/LogTimeQueue.h"

#include <algorithm>
#include <utility>

namespace Script::Profile {

void LogTimeQueue::Enqueue(LogTimeRequestItem item) {
    std::lock_guard lock(_mutex);
    _items.push_back(std::move(item));
    TrimLocked();
}

std::vector<LogTimeRequestItem> LogTimeQueue::DrainAll() {
    std::deque<LogTimeRequestItem> taken;
    {
        std::lock_guard lock(_mutex);
        // The swap keeps the lock short; the entries are moved into the vector after it is
        // released.
        taken.swap(_items);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

void LogTimeQueue::Requeue(std::vector<LogTimeRequestItem> items) {
    std::lock_guard lock(_mutex);
    // The batch is older than anything queued meanwhile, so its own head goes first when over the cap.
    std::size_t skip = 0;
    if (_items.size() + items.size() > _capacity) {
        // With a cap of 10, 8 queued and 5 returned, skip is 3 and the last two are appended.
        skip = std::min(items.size(), _items.size() + items.size() - _capacity);
        _dropped += skip;
    }
    for (std::size_t i = skip; i < items.size(); ++i) {
        _items.push_back(std::move(items[i]));
    }
    TrimLocked();
}

bool LogTimeQueue::IsEmpty() const {
    std::lock_guard lock(_mutex);
    return _items.empty();
}

std::size_t LogTimeQueue::Count() const {
    std::lock_guard lock(_mutex);
    return _items.size();
}

std::uint64_t LogTimeQueue::Dropped() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

// The caller must hold _mutex: std::mutex is not recursive, so this method must not lock it again.
void LogTimeQueue::TrimLocked() {
    while (_items.size() > _capacity) {
        _items.pop_front();
        ++_dropped;
    }
}

}  // namespace Script::Profile
