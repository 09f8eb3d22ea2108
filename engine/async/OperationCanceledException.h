#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// The error of work that stopped because its cancellation was requested. A task that ends with it is
// cancelled rather than faulted.
class OperationCanceledException : public std::runtime_error {
  public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
    explicit OperationCanceledException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
