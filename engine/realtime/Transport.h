#pragma once

#include <functional>

#include "engine/realtime/Messages.h"

namespace engine::realtime {

// How a client reaches the room service: the in-process stand-in today, a network connection later.
// The client never looks behind this interface.
class Transport {
  public:
    using EventSink = std::function<void(ServerEvent)>;

    virtual ~Transport() = default;

    // Where events from the service go. A networked transport may call it from its own thread; the
    // client queues what it gets and delivers it on the main thread.
    virtual void SetEventSink(EventSink sink) = 0;
    // Hands an operation to the service (main thread). A ConnectOperation opens the connection; when
    // the service cannot be reached the sink gets a DisconnectedEvent.
    virtual void Send(ClientOperation operation) = 0;
};

}  // namespace engine::realtime
