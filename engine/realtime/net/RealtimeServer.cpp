/*
 * Connects ENet peers to the relay, which decides who receives what. Poll takes network events;
 * Handle opens and closes relay connections, and Receive decodes and checks a message before the
 * relay sees it. The relay answers through a sink per connection that ends in SendEvent, often
 * while Receive is still running. Each peer's state hangs on its ENet peer from the connect event
 * until the disconnect event or the destructor.
 */
#include "engine/realtime/net/RealtimeServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/realtime/net/EnetLibrary.h"
#include "engine/realtime/net/WireCodec.h"
#include "engine/realtime/net/WireLimits.h"

namespace engine::realtime::net {

namespace {

// These channel numbers must match those of EnetTransport: Receive drops a peer whose control
// message arrives on a channel other than the reliable one.
constexpr std::size_t ChannelCount = 2;
constexpr std::uint8_t ReliableChannel = 0;
constexpr std::uint8_t UnreliableChannel = 1;

// What the server keeps on a peer: its relay connection, or 0 once it was dropped (a dropped peer's
// later packets and its disconnect are ignored), and whether its handshake came.
struct PeerState {
    Relay::ConnectionId connection = 0;
    bool handshaken = false;
    // The room the relay last put it in, as its own answers said; empty outside a room.
    std::string roomName;
};

// Messages the relay keeps for later joiners.
bool IsBuffered(const ClientOperation& operation) {
    // An InstantiateMessage counts whatever its target is, other messages only with a buffered
    // target.
    const auto* send = std::get_if<SendRoomMessageOperation>(&operation);
    return send != nullptr &&
           (std::holds_alternative<InstantiateMessage>(send->envelope.message) ||
            send->target == RpcTarget::AllBuffered || send->target == RpcTarget::OthersBuffered);
}

// Null for a peer slot without a connection. The state is owned through this raw pointer and
// deleted by hand, so the pointer must be cleared along with it.
PeerState* StateOf(ENetPeer* peer) {
    return static_cast<PeerState*>(peer->data);
}

bool SameState(const TransformState& a, const TransformState& b) {
    return a.viewId == b.viewId && a.position == b.position && a.rotation == b.rotation;
}

// SendEvent sends an earlier packet again when this returns true. A field added to a message must
// be compared here too, or receivers could get the old content.
bool SameMessage(const RoomMessage& a, const RoomMessage& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* call = std::get_if<RemoteCallMessage>(&a)) {
        const auto& other = std::get<RemoteCallMessage>(b);
        return call->viewId == other.viewId && call->method == other.method && call->args == other.args;
    }
    if (const auto* made = std::get_if<InstantiateMessage>(&a)) {
        const auto& other = std::get<InstantiateMessage>(b);
        return made->templatePath == other.templatePath && made->position == other.position &&
               made->rotation == other.rotation && made->firstViewId == other.firstViewId &&
               made->viewCount == other.viewCount;
    }
    if (const auto* destroy = std::get_if<DestroyMessage>(&a)) {
        return destroy->viewId == std::get<DestroyMessage>(b).viewId;
    }
    // Whatever was not handled above is taken for a TransformSyncMessage; with another alternative
    // std::get would throw, so a new message type needs its own branch before this.
    const auto& states = std::get<TransformSyncMessage>(a).states;
    const auto& others = std::get<TransformSyncMessage>(b).states;
    return std::equal(states.begin(), states.end(), others.begin(), others.end(), SameState);
}

// Client-chosen texts (room names, what a refused message held) go into the log with their control
// characters replaced, so that no client can write a line of its own into the server's log.
std::string Printable(std::string_view text) {
    std::string printable(text);
    // The cast keeps bytes of 0x80 and above, such as those of UTF-8 letters: 0xC3 is 195, but as
    // a signed char it would be -61 and be replaced. A line break becomes a question mark.
    std::replace_if(
        printable.begin(), printable.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    return printable;
}

std::string PeerName(const ENetPeer* peer) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&peer->address, ip, sizeof ip) != 0) {
        return "?";
    }
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

}  // namespace

RealtimeServer::RealtimeServer(Settings settings) : _settings(std::move(settings)) {
    EnetLibrary::Initialize();
    ENetAddress address{};
    address.port = _settings.port;
    if (_settings.host.empty() || _settings.host == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
    } else if (enet_address_set_host(&address, _settings.host.c_str()) != 0) {
        throw std::runtime_error("unknown host " + _settings.host);
    }
    _host = enet_host_create(&address, _settings.maxConnections, ChannelCount, 0, 0);
    if (_host == nullptr) {
        throw std::runtime_error("cannot listen on " + _settings.host + ":" + std::to_string(_settings.port));
    }
    // ENet itself refuses (and never reassembles) a packet longer than any message of ours.
    _host->maximumPacketSize = WireLimits::MaxMessageBytes;
    ENetAddress bound{};
    // Asks the socket for its port, because with port 0 in the settings the system picks one. The
    // host is destroyed by hand before the throw, since no destructor runs for a half-built
    // object.
    if (enet_socket_get_address(_host->socket, &bound) != 0) {
        enet_host_destroy(_host);
        throw std::runtime_error("cannot read the bound address");
    }
    _port = bound.port;
}

// The host must outlive the relay connections, because closing one can make the relay send events
// to the others. NoteRooms comes last, to log the rooms that ended with them.
RealtimeServer::~RealtimeServer() {
    _lastBroadcast = {};
    for (std::size_t i = 0; i < _host->peerCount; ++i) {
        ENetPeer* peer = &_host->peers[i];
        if (PeerState* state = StateOf(peer); state != nullptr) {
            if (state->connection != 0) {
                _relay.Close(state->connection);
            }
            delete state;
            peer->data = nullptr;
            enet_peer_disconnect_now(peer, 0);
        }
    }
    enet_host_flush(_host);
    enet_host_destroy(_host);
    NoteRooms();
}

std::string RealtimeServer::Address() const {
    return _settings.host + ":" + std::to_string(_port);
}

// The flag is read between polls, so with no traffic a stop takes effect within about 100
// milliseconds.
void RealtimeServer::Run(const std::atomic<bool>& stop) {
    while (!stop.load()) {
        Poll(std::chrono::milliseconds(100));
    }
}

void RealtimeServer::Poll(std::chrono::milliseconds timeout) {
    ENetEvent event;
    // Waits up to the timeout for the first event only; the others already queued are then taken
    // without waiting.
    int result = enet_host_service(_host, &event, static_cast<enet_uint32>(timeout.count()));
    while (result > 0) {
        Handle(event);
        result = enet_host_check_events(_host, &event);
    }
    // Flushing can free the packet once it has gone out to its receivers, so the pointer is
    // forgotten first. The flush sends the replies now, not at the next poll.
    _lastBroadcast = {};
    enet_host_flush(_host);
}

void RealtimeServer::Handle(const ENetEvent& event) {
    // Limits packet sharing to what one event sets off.
    _lastBroadcast = {};
    ENetPeer* peer = event.peer;
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            auto* state = new PeerState();
            peer->data = state;
            // The sink keeps raw pointers to the peer and its state, so the relay connection must
            // be closed before the state is deleted. It also follows the relay's answers to keep
            // the room name current, which Receive needs for its limit.
            state->connection = _relay.Open([this, peer, state](ServerEvent out) {
                if (const auto* joined = std::get_if<RoomJoinedEvent>(&out)) {
                    state->roomName = joined->room.name;
                } else if (std::holds_alternative<LeftRoomEvent>(out)) {
                    state->roomName.clear();
                }
                SendEvent(peer, out);
            });
            ++_connections;
            // A peer that stops answering is gone within seconds, not ENet's half a minute.
            enet_peer_timeout(peer, 32, 3000, 10000);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE:
            Receive(peer, event.packet->data, event.packet->dataLength, event.channelID);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: {
            PeerState* state = StateOf(peer);
            if (state == nullptr) {
                break;
            }
            // A peer that was dropped or left by request has 0 here and was already closed and
            // counted out.
            if (state->connection != 0) {
                _relay.Close(state->connection);
                --_connections;
            }
            delete state;
            // ENet reuses peer slots, so a pointer left here would lead to deleted memory.
            peer->data = nullptr;
            NoteRooms();
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

void RealtimeServer::Receive(ENetPeer* peer, const std::uint8_t* data, std::size_t size,
                             std::uint8_t channel) {
    PeerState* state = StateOf(peer);
    // Packets may still arrive while a dropped peer's line is being taken down.
    if (state == nullptr || state->connection == 0) {
        return;
    }
    ClientOperation operation;
    try {
        operation = WireCodec::DecodeOperation({data, size});
    } catch (const WireFormatError& error) {
        Drop(peer, error.what());
        return;
    }
    const bool handshake = std::holds_alternative<ConnectOperation>(operation);
    // A handshake is required once; later messages pass because the flag stays set.
    if (!state->handshaken && !handshake) {
        Drop(peer, "the first message is not the handshake");
        return;
    }
    // The check works one way only: a message of an unreliable kind is also accepted on the
    // reliable channel.
    if (channel != ReliableChannel && !WireCodec::IsUnreliable(operation)) {
        Drop(peer, "a control message on the unreliable channel");
        return;
    }
    state->handshaken = true;
    // Checked before the relay gets the message, so a refused one reaches nobody, yet the sender
    // stays connected. With a limit of 500, it passes while 499 are kept and is refused at 500.
    // Messages that are not kept are not limited here.
    if (IsBuffered(operation) && !state->roomName.empty() &&
        _relay.BufferedCount(state->roomName) >= _settings.maxBufferedPerRoom) {
        Log::Warning(
            "[RealtimeServer] Room {0} keeps {1} messages for later joiners; one more from {2} refused",
            Printable(state->roomName), _settings.maxBufferedPerRoom, PeerName(peer));
        return;
    }
    // Read now because the operation is moved into the relay below. Room messages skip NoteRooms,
    // which spares the most frequent traffic a walk over all the rooms.
    const bool mayChangeRooms = !std::holds_alternative<SendRoomMessageOperation>(operation);
    const Relay::ConnectionId connection = state->connection;
    _relay.Receive(connection, std::move(operation));
    if (!_relay.IsOpen(connection)) {
        // It disconnected by its own request: the relay said goodbye, ENet takes the line down after it.
        state->connection = 0;
        --_connections;
        // Unlike an immediate disconnect, this lets ENet send the queued packets first, among them
        // the goodbye.
        enet_peer_disconnect_later(peer, 0);
    }
    if (mayChangeRooms) {
        NoteRooms();
    }
}

// Needs a peer whose relay connection is still open, which Receive has checked; otherwise the
// connection count would go down twice. The state itself stays until ENet reports the disconnect.
void RealtimeServer::Drop(ENetPeer* peer, const std::string& reason) {
    PeerState* state = StateOf(peer);
    Log::Warning("[RealtimeServer] Connection from {0} dropped: {1}", PeerName(peer), Printable(reason));
    const Relay::ConnectionId connection = state->connection;
    // Cleared so that later packets are ignored and the disconnect event does not close the
    // connection a second time.
    state->connection = 0;
    --_connections;
    _relay.Close(connection);
    // Encoded and sent directly, since the relay connection that would carry it is closed.
    const std::vector<std::uint8_t> goodbye =
        WireCodec::EncodeEvent(DisconnectedEvent{DisconnectCause::DisconnectByServer});
    enet_peer_send(peer, ReliableChannel,
                   enet_packet_create(goodbye.data(), goodbye.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_peer_disconnect_later(peer, 0);
    NoteRooms();
}

// The relay calls this once per receiver. A room message equal to the last one from the same
// sender reuses its packet, so a message to ten players is encoded once; ENet counts the
// references and frees the packet after the last use.
void RealtimeServer::SendEvent(ENetPeer* peer, const ServerEvent& event) {
    const auto* message = std::get_if<RoomMessageEvent>(&event);
    if (message != nullptr && _lastBroadcast.event &&
        _lastBroadcast.event->envelope.sender == message->envelope.sender &&
        SameMessage(_lastBroadcast.event->envelope.message, message->envelope.message)) {
        const bool unreliable = WireCodec::IsUnreliable(event);
        enet_peer_send(peer, unreliable ? UnreliableChannel : ReliableChannel, _lastBroadcast.packet);
        return;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = WireCodec::EncodeEvent(event);
    } catch (const WireFormatError& error) {
        // Only this event is lost; the peer stays connected.
        Log::Warning("[RealtimeServer] An event for {0} cannot be sent: {1}", PeerName(peer), error.what());
        return;
    }
    const bool unreliable = WireCodec::IsUnreliable(event);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), unreliable ? 0 : ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr) {
        return;
    }
    if (enet_peer_send(peer, unreliable ? UnreliableChannel : ReliableChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return;
    }
    // Remembered only after a successful send, when a peer's queue holds the packet and keeps it
    // alive. Other events leave the remembered one in place.
    if (message != nullptr) {
        _lastBroadcast = {*message, packet};
    }
}

// Finds changes by comparing the relay's rooms with the names from the last call. It must run
// after whatever can open or close a room; one that closes and returns under the same name between
// two calls is not logged.
void RealtimeServer::NoteRooms() {
    std::set<std::string, std::less<>> now;
    for (const RoomSnapshot& room : _relay.Rooms()) {
        now.insert(room.name);
        if (!_roomNames.contains(room.name)) {
            Log::Info("[RealtimeServer] Room {0} created", Printable(room.name));
        }
    }
    for (const std::string& name : _roomNames) {
        if (!now.contains(name)) {
            Log::Info("[RealtimeServer] Room {0} closed", Printable(name));
        }
    }
    _roomNames = std::move(now);
}

}  // namespace engine::realtime::net
