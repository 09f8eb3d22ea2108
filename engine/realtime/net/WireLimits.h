#pragma once

#include <cstddef>

namespace engine::realtime::net {

// The bounds every message on the wire keeps, on both sides. Both peers refuse anything past them, so a
// client cannot make the server hold or forward more than this per message, nor the other way round.
namespace WireLimits {

// Bumped whenever the encoding changes: the handshake carries it and a peer of another version is
// refused before it can send anything else.
inline constexpr int ProtocolVersion = 1;

inline constexpr std::size_t MaxMessageBytes = 64 * 1024;
// Nesting of the encoding's arrays and maps; the deepest real message (a room snapshot) uses 7.
inline constexpr std::size_t MaxDepth = 10;
// Elements of any one array or map in the encoding.
inline constexpr std::size_t MaxElements = 1024;
// Names, paths, nick names, versions and error messages.
inline constexpr std::size_t MaxTextBytes = 256;
inline constexpr std::size_t MaxArguments = 32;
inline constexpr std::size_t MaxProperties = 64;
inline constexpr std::size_t MaxTransformStates = 256;
inline constexpr std::size_t MaxPlayers = 256;
// Coordinates and rotation components beyond this are no position in any map.
inline constexpr float MaxCoordinate = 1.0e7f;

}  // namespace WireLimits

}  // namespace engine::realtime::net
