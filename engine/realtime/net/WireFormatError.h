#pragma once

#include <stdexcept>

namespace engine::realtime::net {

// A message off the network that is not one of ours: not the binary encoding, a field missing, of the
// wrong type or outside its bounds, or a handshake of another protocol version. The connection it came
// on is dropped; nothing of it reaches the relay or the client.
class WireFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine::realtime::net
