/*
 * Runs one ENet connection on a thread of its own. Send only queues an operation; Run takes the
 * queue in batches, gives each operation to Handle and then lets Pump exchange traffic and deliver
 * events. The mutex guards the queue, the sink and the stop flag, while the ENet objects and
 * connection flags belong to the network thread and need no lock. Endings noticed while the thread
 * runs pass through Close, which reports them once and leaves the transport ready for another
 * ConnectOperation.
 */
#include "engine/realtime/net/EnetTransport.h"

#include <enet/enet.h>

#include <chrono>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/realtime/net/EnetLibrary.h"
#include "engine/realtime/net/WireCodec.h"
#include "engine/realtime/net/WireLimits.h"

namespace engine::realtime::net {

namespace {

constexpr std::size_t ChannelCount = 2;
constexpr std::uint8_t ReliableChannel = 0;
constexpr std::uint8_t UnreliableChannel = 1;
// How long one wait for traffic lasts while connected: the most an operation waits before it goes out.
constexpr enet_uint32 ServiceMilliseconds = 1;
// A server that has not answered the connection by then counts as unreachable (ENet alone would retry
// for a quarter of a minute).
constexpr std::chrono::seconds ConnectTimeout{5};

}  // namespace

// The thread starts last: when ENet cannot be initialised the constructor throws before there is a
// thread to join.
EnetTransport::EnetTransport(RealtimeEndpoint server) : _server(std::move(server)) {
    EnetLibrary::Initialize();
    _thread = std::thread([this] { Run(); });
}

// The flag is set under the mutex so that the thread cannot miss it between testing its wait
// condition and falling asleep. Clearing the sink keeps later events from being delivered, and the
// join waits for a call to the sink that is already running, so the destructor must not be called
// from within the sink.
EnetTransport::~EnetTransport() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
        _sink = nullptr;
    }
    _wake.notify_all();
    _thread.join();
}

void EnetTransport::SetEventSink(EventSink sink) {
    const std::lock_guard lock(_mutex);
    _sink = std::move(sink);
}

void EnetTransport::Send(ClientOperation operation) {
    {
        const std::lock_guard lock(_mutex);
        _outgoing.push_back(std::move(operation));
    }
    _wake.notify_all();
}

void EnetTransport::Run() {
    while (true) {
        std::deque<ClientOperation> batch;
        {
            // With a host open the condition holds at once, so the loop does not sleep here; its
            // pause is then the short wait inside Pump.
            std::unique_lock lock(_mutex);
            // Idle without a connection: nothing to service until an operation comes.
            _wake.wait(lock, [this] { return _stopping || !_outgoing.empty() || _host != nullptr; });
            // Operations still queued at this point are discarded, not sent.
            if (_stopping) {
                break;
            }
            // Taking the whole queue in one swap frees the mutex before any network work, so Send
            // does not wait for it.
            batch.swap(_outgoing);
        }
        for (ClientOperation& operation : batch) {
            Handle(std::move(operation));
        }
        if (_host != nullptr) {
            Pump();
        }
    }
    // Here the peer is told at once and no DisconnectedEvent is made, as the sink is already gone.
    if (_peer != nullptr) {
        enet_peer_disconnect_now(_peer, 0);
        enet_host_flush(_host);
    }
    if (_host != nullptr) {
        enet_host_destroy(_host);
        _host = nullptr;
        _peer = nullptr;
    }
}

void EnetTransport::Handle(ClientOperation operation) {
    if (auto* connect = std::get_if<ConnectOperation>(&operation); connect != nullptr && _host == nullptr) {
        Open(std::move(*connect));
        return;
    }
    // Open only begins the connection. An operation queued right behind a ConnectOperation, even
    // in the same batch, is therefore dropped until Pump has seen ENet's connect event.
    if (_host == nullptr || !_established) {
        // While the connection is still being made there is no server to ask, so the request is
        // carried out locally and reported at once.
        if (std::holds_alternative<DisconnectOperation>(operation) && _host != nullptr) {
            _disconnectRequested = true;
            Close(DisconnectCause::DisconnectByClientLogic);
            return;
        }
        Log::Warning("[EnetTransport] The client is not connected; operation dropped");
        return;
    }
    // On a standing connection the request goes to the server and the host stays open. The flag is
    // kept so that a line closed without a goodbye is still reported as the client's own wish.
    if (std::holds_alternative<DisconnectOperation>(operation)) {
        _disconnectRequested = true;
    }
    SendNow(operation);
}

// Must be called with no host open, which Handle checks. The flags are reset first because the
// failures below call Close, which would stay silent if the previous connection's report still
// counted.
void EnetTransport::Open(ConnectOperation handshake) {
    _established = false;
    _disconnectRequested = false;
    _disconnectReported = false;
    _host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
    ENetAddress address{};
    address.port = _server.port;
    if (_host == nullptr || enet_address_set_host(&address, _server.host.c_str()) != 0) {
        Log::Warning("[EnetTransport] Cannot reach {0}", _server.ToString());
        Close(DisconnectCause::ServerUnreachable);
        return;
    }
    _host->maximumPacketSize = WireLimits::MaxMessageBytes;
    _peer = enet_host_connect(_host, &address, ChannelCount, 0);
    if (_peer == nullptr) {
        Close(DisconnectCause::ServerUnreachable);
        return;
    }
    // A server that stops answering is given up on in a few seconds.
    enet_peer_timeout(_peer, 32, 3000, 10000);
    // Kept until the connect event, since no operation can be sent before the line stands.
    _handshake = std::move(handshake);
    _connectDeadline = std::chrono::steady_clock::now() + ConnectTimeout;
}

void EnetTransport::SendNow(const ClientOperation& operation) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = WireCodec::EncodeOperation(operation);
    } catch (const WireFormatError& error) {
        Log::Warning("[EnetTransport] An operation cannot be sent: {0}", error.what());
        return;
    }
    const bool unreliable = WireCodec::IsUnreliable(operation);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), unreliable ? 0 : ENET_PACKET_FLAG_RELIABLE);
    // ENet copied the bytes into the packet and owns it once the send succeeds. After a failed
    // send it is still ours and must be destroyed.
    if (packet != nullptr &&
        enet_peer_send(_peer, unreliable ? UnreliableChannel : ReliableChannel, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

void EnetTransport::Pump() {
    if (!_established && std::chrono::steady_clock::now() > _connectDeadline) {
        Log::Warning("[EnetTransport] {0} did not answer", _server.ToString());
        Close(DisconnectCause::ServerUnreachable);
        return;
    }
    ENetEvent event;
    // Only this first call waits for traffic. The loop then takes the events already queued
    // without waiting, so new operations get their turn soon.
    int result = enet_host_service(_host, &event, ServiceMilliseconds);
    while (result > 0 && _host != nullptr) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                _established = true;
                // The handshake goes out before any other operation, because those are handled
                // only after this Pump has returned.
                if (_handshake) {
                    SendNow(*_handshake);
                    _handshake.reset();
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                std::optional<ServerEvent> decoded;
                try {
                    decoded = WireCodec::DecodeEvent({event.packet->data, event.packet->dataLength});
                } catch (const WireFormatError& error) {
                    Log::Warning(
                        "[EnetTransport] Malformed message from the server ({0}); connection dropped",
                        error.what());
                }
                // The decoded event no longer needs the packet, so it is released here for good
                // and malformed messages alike, ahead of the returns below.
                enet_packet_destroy(event.packet);
                if (!decoded) {
                    Close(DisconnectCause::ConnectionLost);
                    return;
                }
                // The server's own cause is reported. Close marks it as delivered, so the end of
                // the line brings no second event.
                if (const auto* goodbye = std::get_if<DisconnectedEvent>(&*decoded); goodbye != nullptr) {
                    Close(goodbye->cause);
                    return;
                }
                Deliver(std::move(*decoded));
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                // ENet has already reset the peer; clearing the pointer keeps Close from
                // disconnecting it again.
                _peer = nullptr;
                // Before the connect event the server counts as unreachable; after it, the cause
                // depends on whether the client had asked to leave.
                Close(!_established          ? DisconnectCause::ServerUnreachable
                      : _disconnectRequested ? DisconnectCause::DisconnectByClientLogic
                                             : DisconnectCause::ConnectionLost);
                return;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        result = enet_host_check_events(_host, &event);
    }
    if (_host != nullptr) {
        enet_host_flush(_host);
    }
}

void EnetTransport::Close(DisconnectCause cause) {
    if (_peer != nullptr) {
        enet_peer_disconnect_now(_peer, 0);
        _peer = nullptr;
    }
    if (_host != nullptr) {
        enet_host_flush(_host);
        enet_host_destroy(_host);
        _host = nullptr;
    }
    _established = false;
    _handshake.reset();
    // Reached even when no host could be created, so a failed Open is reported like any other
    // ending.
    if (!_disconnectReported) {
        _disconnectReported = true;
        Deliver(DisconnectedEvent{cause});
    }
}

void EnetTransport::Deliver(ServerEvent event) {
    // The sink is called on a copy, outside the lock, so it may call Send or SetEventSink without
    // deadlock. A sink replaced at that moment can still receive this one event.
    EventSink sink;
    {
        const std::lock_guard lock(_mutex);
        sink = _sink;
    }
    if (sink) {
        sink(std::move(event));
    }
}

}  // namespace engine::realtime::net
