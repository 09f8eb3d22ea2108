/*
 * Keeps teardowns in registration order and runs them in that order on disposal.
 */
#include "engine/rx/Subscription.h"

namespace engine::rx::detail {

void Subscription::AddTeardown(std::function<void()> teardown) {
    if (IsDisposed()) {
        teardown();
        return;
    }
    _teardowns.push_back(std::move(teardown));
}

void Subscription::OnDispose() {
    // Moved out first, so a teardown cannot disturb the loop.
    auto teardowns = std::move(_teardowns);
    _teardowns.clear();
    _owners.clear();
    for (auto& teardown : teardowns) {
        teardown();
    }
}

}  // namespace engine::rx::detail
