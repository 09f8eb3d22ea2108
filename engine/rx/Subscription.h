#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"

namespace engine::rx::detail {

// The state of one subscription, shared by every stage of an operator chain: the source registers how to
// stop itself here, and the handlers at the end of the chain ask Live() before each call.
class Subscription final : public DisposeState {
  public:
    // Runs `teardown` when the subscription is disposed (at once when it already is). Teardowns must not
    // own the source's handlers, or a source and its subscription would keep each other alive.
    void AddTeardown(std::function<void()> teardown);

    // Whether handlers may still be called: false once disposed, and false (disposing) from the moment a
    // component it is bound to is dead, even before that component's destruction told its listeners.
    bool Live() {
        if (IsDisposed()) {
            return false;
        }
        for (const auto& owner : _owners) {
            if (!owner->alive) {
                Dispose();
                return false;
            }
        }
        return true;
    }

    void BindOwner(std::shared_ptr<const Lifetime> owner) override { _owners.push_back(std::move(owner)); }

  protected:
    void OnDispose() override;

  private:
    std::vector<std::function<void()>> _teardowns;
    std::vector<std::shared_ptr<const Lifetime>> _owners;
};

}  // namespace engine::rx::detail
