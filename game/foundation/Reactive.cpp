#include "game/foundation/Reactive.h"

#include <atomic>

namespace Script::Utils {

HandlerId HandlerId::Fresh() {
    // Starts at 1: serial 0 belongs to functions and methods, whose identity is their address.
    static std::atomic<std::uint64_t> nextSerial{1};
    HandlerId id;
    id._serial = nextSerial.fetch_add(1, std::memory_order_relaxed);
    return id;
}

}  // namespace Script::Utils
