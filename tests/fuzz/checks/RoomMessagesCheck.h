#pragma once

#include <string_view>

namespace fuzz_checks {

// The room service's message decoding, on both sides: the input is read as a client's operation (the
// server side) and as a server's event (the client side).
//
// What must hold: each decoder either decodes or throws WireFormatError (nothing else); what decodes
// writes again and reads back to the same encoding. On the server side a decoded operation then goes
// through a relay from a player who is not the master, into a room another player watches: every room
// message the watcher gets carries the sender's own actor number, no property change of another player
// reaches it, and every event the relay answers encodes and decodes on the client side.
void CheckRoomMessages(std::string_view input);

}  // namespace fuzz_checks
