#pragma once

#include <string>
#include <vector>

namespace engine::testing {

// Counts the destruction of a coroutine's locals: a dropped frame must still destroy them.
struct DestructionCounter {
    int* destroyed;
    explicit DestructionCounter(int* counter) : destroyed(counter) {}
    DestructionCounter(const DestructionCounter&) = delete;
    DestructionCounter& operator=(const DestructionCounter&) = delete;
    ~DestructionCounter() { ++*destroyed; }
};

using Events = std::vector<std::string>;

}  // namespace engine::testing
