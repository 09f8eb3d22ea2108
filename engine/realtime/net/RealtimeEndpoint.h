#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::realtime::net {

// Where the room server listens: "HOST:PORT" as the server prints it and the game takes it.
struct RealtimeEndpoint {
    std::string host;
    std::uint16_t port = 0;

    // Empty when `text` is not a host, a colon and a port from 1 to 65535.
    static std::optional<RealtimeEndpoint> Parse(std::string_view text);
    std::string ToString() const;
};

}  // namespace engine::realtime::net
