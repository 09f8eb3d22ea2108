#pragma once

#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"

namespace engine::realtime {

// Where the current runtime's stand-in and client live. Both follow the current runtime: a runtime
// made later gets fresh ones, and both go when their runtime is destroyed (after its scenes, so views
// destroyed with the scenes still find their client). Used by RealtimeClient::Instance and
// RealtimeStandIn::Current; the game and tests call those.
class RealtimeServices {
  public:
    static RealtimeStandIn& StandIn();
    static RealtimeClient& Client();
    static RealtimeClient* TryClient();
    static void SetTransportFactory(RealtimeClient::TransportFactory factory);
};

}  // namespace engine::realtime
