#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/realtime/Transport.h"
#include "engine/realtime/net/RealtimeEndpoint.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::realtime::net {

// The client's road to `game-realtime`: operations go out over ENet, events come back through the sink
// from this transport's own network thread (the client queues them for its main thread).
//
// A ConnectOperation opens the connection and is sent as the handshake once it stands; a server that
// cannot be reached ends in DisconnectedEvent(ServerUnreachable), a line that breaks afterwards (or a
// server that sends something malformed, which is never passed on) in DisconnectedEvent(ConnectionLost).
// Exactly one DisconnectedEvent ends each connection. Operations sent while not connected are dropped.
class EnetTransport final : public Transport {
  public:
    explicit EnetTransport(RealtimeEndpoint server);
    // Stops the network thread; no event reaches the sink afterwards.
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    void SetEventSink(EventSink sink) override;
    void Send(ClientOperation operation) override;

  private:
    void Run();
    void Handle(ClientOperation operation);
    void Open(ConnectOperation handshake);
    void SendNow(const ClientOperation& operation);
    void Pump();
    // Ends the connection: closes the host and, unless one was already delivered, reports `cause`.
    void Close(DisconnectCause cause);
    void Deliver(ServerEvent event);

    const RealtimeEndpoint _server;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<ClientOperation> _outgoing;
    EventSink _sink;
    bool _stopping = false;

    // Owned by the network thread alone.
    _ENetHost* _host = nullptr;
    _ENetPeer* _peer = nullptr;
    std::optional<ConnectOperation> _handshake;
    std::chrono::steady_clock::time_point _connectDeadline;
    bool _established = false;
    bool _disconnectRequested = false;
    bool _disconnectReported = false;

    std::thread _thread;
};

}  // namespace engine::realtime::net
