/*
 * Converts a server address between its text form and host and port. Parse checks the form only
 * and looks nothing up.
 */
#include "engine/realtime/net/RealtimeEndpoint.h"

#include <charconv>

namespace engine::realtime::net {

std::optional<RealtimeEndpoint> RealtimeEndpoint::Parse(std::string_view text) {
    // Splitting at the last colon lets the host contain colons itself.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The digits must reach the end of the text: "80x" stops early and is refused, as are 0 and
    // 70000.
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) {
        return std::nullopt;
    }
    return RealtimeEndpoint{std::string(text.substr(0, colon)), static_cast<std::uint16_t>(port)};
}

std::string RealtimeEndpoint::ToString() const {
    return host + ":" + std::to_string(port);
}

}  // namespace engine::realtime::net
