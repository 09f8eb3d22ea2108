#pragma once

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace engine {

// Completes once `milliseconds` of the runtime's unscaled clock (Runtime::Now) have passed, in the
// Continuations phase of that frame; equal delays complete in the order they were made. Zero or less
// completes at once. A delay whose token is cancelled (before or while waiting) ends cancelled
// (OperationCanceledException). Called off the main thread, the delay is scheduled through the dispatcher.
Task<> Delay(int milliseconds, CancellationToken token = {});

}  // namespace engine
