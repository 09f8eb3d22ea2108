#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "engine/realtime/Relay.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;
struct _ENetPacket;

namespace engine::realtime::net {

// The room service over the network: the relay the in-process stand-in runs, fed by ENet connections.
// Channel 0 is reliable and ordered (control, calls, instantiations), channel 1 unreliable and sequenced
// (transform sync). Every message is decoded by WireCodec before the relay sees it.
//
// Invariants:
// - A connection's first message is the handshake (a ConnectOperation of this protocol version);
//   anything else first, a malformed message, or one over the bounds drops that connection alone (the
//   relay hears it leave, the others see it go).
// - The relay stamps every room message and property change with the connection's own actor number,
//   and only the master writes another player's "_pt"; the server adds nothing a client could forge.
// - A room's buffer for later joiners never holds more than Settings::maxBufferedPerRoom messages.
// - One thread runs a server: Poll and Run are never called at once.
class RealtimeServer {
  public:
    struct Settings {
        std::string host = "127.0.0.1";
        // 0: a free port, see Port().
        std::uint16_t port = 0;
        std::size_t maxConnections = 1024;
        // Messages a room keeps for later joiners (instantiations and buffered calls). One more is
        // refused, and only that message: a client cannot grow a room's memory without end.
        int maxBufferedPerRoom = 4096;
    };

    // Binds the address; throws std::runtime_error when it cannot.
    explicit RealtimeServer(Settings settings);
    ~RealtimeServer();
    RealtimeServer(const RealtimeServer&) = delete;
    RealtimeServer& operator=(const RealtimeServer&) = delete;

    std::uint16_t Port() const { return _port; }
    // "HOST:PORT", as the game's --realtime takes it.
    std::string Address() const;

    // Waits up to `timeout` for traffic, handles everything that came and sends what it caused.
    void Poll(std::chrono::milliseconds timeout);
    // Polls until `stop` reads true (checked at least every 100 ms, and at once on a signal).
    void Run(const std::atomic<bool>& stop);

    std::size_t ConnectionCount() const { return _connections; }
    std::size_t RoomCount() const { return _roomNames.size(); }

  private:
    void Handle(const _ENetEvent& event);
    void Receive(_ENetPeer* peer, const std::uint8_t* data, std::size_t size, std::uint8_t channel);
    void Drop(_ENetPeer* peer, const std::string& reason);
    void SendEvent(_ENetPeer* peer, const ServerEvent& event);
    // Logs the rooms made and gone since the last look.
    void NoteRooms();

    // The relay hands a broadcast to each receiver in turn, as equal copies: the room message last encoded
    // while handling the current packet is encoded once and its packet shared (ENet counts its users).
    // Valid only until the next flush, so it is forgotten before every packet is handled.
    struct SharedPacket {
        std::optional<RoomMessageEvent> event;
        _ENetPacket* packet = nullptr;
    };

    Settings _settings;
    SharedPacket _lastBroadcast;
    _ENetHost* _host = nullptr;
    std::uint16_t _port = 0;
    Relay _relay;
    std::size_t _connections = 0;
    std::set<std::string, std::less<>> _roomNames;
};

}  // namespace engine::realtime::net
