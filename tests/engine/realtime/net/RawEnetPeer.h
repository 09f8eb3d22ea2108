/*
 * Plays the client's end of an ENet connection without the codec, so a test can put arbitrary
 * bytes on either channel and look at the server's answer. The constructor returns once the
 * connection stands. After that, incoming events are handled only inside WaitFor, which also
 * gathers received packets, so Received() does not grow between waits. A disconnection clears the
 * peer, and Send must not be called after that.
 */
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/realtime/net/EnetLibrary.h"

namespace net_tests {

// A bare ENet connection that sends whatever bytes a test gives it, as a broken or hostile client would.
class RawEnetPeer {
  public:
    explicit RawEnetPeer(std::uint16_t port) {
        engine::realtime::net::EnetLibrary::Initialize();
        // A null address makes a host that connects out but accepts nobody.
        _host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        _peer = enet_host_connect(_host, &address, 2, 0);
        if (_peer == nullptr || !WaitFor(ENET_EVENT_TYPE_CONNECT, std::chrono::seconds(5))) {
            throw std::runtime_error("the raw peer could not connect");
        }
    }
    ~RawEnetPeer() {
        if (_peer != nullptr) {
            enet_peer_disconnect_now(_peer, 0);
            enet_host_flush(_host);
        }
        enet_host_destroy(_host);
    }
    RawEnetPeer(const RawEnetPeer&) = delete;
    RawEnetPeer& operator=(const RawEnetPeer&) = delete;

    void Send(std::span<const std::uint8_t> bytes, std::uint8_t channel = 0) {
        // Channel 0 is sent reliably; another channel gets no flags, so its packets may be lost.
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(_peer, channel, packet);
        enet_host_flush(_host);
    }

    // Services the connection until an event of `type` comes (a received packet's bytes are kept in
    // Received()); false on time-out.
    bool WaitFor(ENetEventType type, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            ENetEvent event;
            // Waits in slices of 10 ms, so the deadline is looked at again even when nothing
            // arrives.
            if (enet_host_service(_host, &event, 10) <= 0) {
                continue;
            }
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                _received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                // Cleared before the type is compared, so a wait for the disconnection returns
                // true with Connected() already false.
                _peer = nullptr;
            }
            if (event.type == type) {
                return true;
            }
            // A wait for another event ends early here, since a closed connection brings no more.
            if (_peer == nullptr) {
                return false;
            }
        }
        return false;
    }

    bool Connected() const { return _peer != nullptr; }
    const std::vector<std::vector<std::uint8_t>>& Received() const { return _received; }

  private:
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    std::vector<std::vector<std::uint8_t>> _received;
};

}  // namespace net_tests
