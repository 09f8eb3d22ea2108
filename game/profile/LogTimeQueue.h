#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "game/profile/records/LogTimeRequest.h"

namespace Script::Profile {

// The timing entries of finished requests, first in first out, shared by the main thread (which adds
// one entry per request) and the timing-log worker (which takes them all, and puts a failed batch back
// behind newer entries). One lock, held only to move entries in or out, never across a send or a wait.
//
// Capped: at the cap the oldest entries go, so a long outage costs bounded memory; the count of entries
// dropped so far is kept.
class LogTimeQueue {
  public:
    static constexpr std::size_t DefaultCapacity = 10000;

    explicit LogTimeQueue(std::size_t capacity = DefaultCapacity) : _capacity(capacity) {}

    void Enqueue(LogTimeRequestItem item);
    // Every entry, in order; the queue is empty afterwards.
    std::vector<LogTimeRequestItem> DrainAll();
    // Puts entries back at the tail, in their order (behind whatever arrived meanwhile).
    void Requeue(std::vector<LogTimeRequestItem> items);

    bool IsEmpty() const;
    std::size_t Count() const;
    std::uint64_t Dropped() const;

  private:
    void TrimLocked();

    const std::size_t _capacity;
    mutable std::mutex _mutex;
    std::deque<LogTimeRequestItem> _items;
    std::uint64_t _dropped = 0;
};

}  // namespace Script::Profile
