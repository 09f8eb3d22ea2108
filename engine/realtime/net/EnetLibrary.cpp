/*
 * Starts ENet at most once per process, however many threads ask, and remembers the outcome.
 */
#include "engine/realtime/net/EnetLibrary.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace engine::realtime::net {

void EnetLibrary::Initialize() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = enet_initialize() == 0;
        if (started) {
            std::atexit(enet_deinitialize);
        }
    });
    // A failed start is not tried again: later calls skip the lambda, find the flag still false
    // and throw too.
    if (!started) {
        throw std::runtime_error("the network library could not be initialised");
    }
}

}  // namespace engine::realtime::net
