#pragma once

#include <string>
#include <vector>

#include "engine/realtime/Value.h"

namespace engine::realtime {

// One remote call as it reaches its receiver.
struct RemoteCall {
    // Stamped by the service: the actor number of the client that sent the call.
    int sender = 0;
    int viewId = 0;
    std::string method;
    std::vector<Value> args;
};

}  // namespace engine::realtime
