#pragma once

namespace engine::realtime::net {

// ENet's process-wide set-up: done once, before the first host is made, and undone at exit.
class EnetLibrary {
  public:
    // Throws std::runtime_error when the library cannot start.
    static void Initialize();
};

}  // namespace engine::realtime::net
