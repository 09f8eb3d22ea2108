#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/realtime/Messages.h"
#include "engine/realtime/net/WireFormatError.h"

namespace engine::realtime::net {

// The wire form of the operations a client sends and the events the room server sends back: one
// MessagePack map per message, its type under "t". Decoding reads only what the message's schema names
// and keeps every bound of WireLimits; anything else throws WireFormatError, never anything more
// (a decoder never reads past its input, however it is cut).
//
// The handshake (a ConnectOperation, answered by a ConnectedEvent) carries WireLimits::ProtocolVersion;
// decoding one of another version throws WireFormatError.
class WireCodec {
  public:
    static std::vector<std::uint8_t> EncodeOperation(const ClientOperation& operation);
    static ClientOperation DecodeOperation(std::span<const std::uint8_t> bytes);

    static std::vector<std::uint8_t> EncodeEvent(const ServerEvent& event);
    static ServerEvent DecodeEvent(std::span<const std::uint8_t> bytes);

    // Transform sync travels on the unreliable channel: a late pose is worth nothing once a newer one is
    // on its way. Everything else is reliable and ordered.
    static bool IsUnreliable(const ClientOperation& operation);
    static bool IsUnreliable(const ServerEvent& event);
};

}  // namespace engine::realtime::net
