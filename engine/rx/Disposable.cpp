#include "engine/rx/Disposable.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/rx/CompositeDisposable.h"

namespace engine::rx {
namespace detail {

void DisposeState::Dispose() {
    if (_disposed) {
        return;
    }
    _disposed = true;
    OnDispose();
}

}  // namespace detail

namespace {

class ActionDisposable final : public detail::DisposeState {
  public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) {}

  protected:
    void OnDispose() override {
        // Released before it runs: the action may drop the last handle to this state.
        auto action = std::move(_action);
        _action = nullptr;
        if (action) {
            action();
        }
    }

  private:
    std::function<void()> _action;
};

class OwnerBinding;

// Component instance id -> its binding. Ids are never reused, so a stale entry cannot meet a new
// component. Deliberately never destroyed: components may outlive static destruction order.
std::unordered_map<int, OwnerBinding*>& Bindings() {
    static auto* bindings = new std::unordered_map<int, OwnerBinding*>();
    return *bindings;
}

// Everything bound to one component's life. There is one per component, kept among the component's owner
// listeners, so disposing a bound subscription early never has to touch the component (or its listener
// list, which may be being walked at that moment).
class OwnerBinding final : public OwnerListener {
  public:
    explicit OwnerBinding(int ownerId) : _ownerId(ownerId) { Bindings()[ownerId] = this; }

    ~OwnerBinding() override {
        const auto it = Bindings().find(_ownerId);
        if (it != Bindings().end() && it->second == this) {
            Bindings().erase(it);
        }
        // A component that is released without being told still takes its subscriptions along.
        DisposeAll();
    }

    bool OwnerGone() const { return _ownerGone; }

    void Add(std::shared_ptr<detail::DisposeState> state) {
        // A long-lived owner may bind thousands of short timers: drop the finished ones now and then,
        // so the list stays proportional to the live subscriptions.
        if (_bound.size() >= _pruneAt) {
            std::erase_if(_bound, [](const auto& s) { return s->IsDisposed(); });
            _pruneAt = std::max<std::size_t>(16, _bound.size() * 2);
        }
        _bound.push_back(std::move(state));
    }

    void OnOwnerDestroyed() override {
        _ownerGone = true;
        DisposeAll();
    }

  private:
    void DisposeAll() {
        // Teardowns run game code, which may bind more to this owner: repeat until nothing is left.
        while (!_bound.empty()) {
            auto bound = std::move(_bound);
            _bound.clear();
            for (const auto& state : bound) {
                state->Dispose();
            }
        }
    }

    int _ownerId;
    bool _ownerGone = false;
    std::vector<std::shared_ptr<detail::DisposeState>> _bound;
    std::size_t _pruneAt = 16;
};

}  // namespace

Disposable Disposable::Create(std::function<void()> onDispose) {
    return Disposable(std::make_shared<ActionDisposable>(std::move(onDispose)));
}

void Disposable::Dispose() const {
    if (_state) {
        _state->Dispose();
    }
}

Disposable Disposable::AddTo(Component& owner) const {
    if (!_state || _state->IsDisposed()) {
        return *this;
    }
    if (!owner.IsAlive()) {
        _state->Dispose();
        return *this;
    }
    OwnerBinding* binding = nullptr;
    if (const auto it = Bindings().find(owner.InstanceId()); it != Bindings().end()) {
        binding = it->second;
    }
    if (binding != nullptr && binding->OwnerGone()) {
        _state->Dispose();  // bound while the owner is being destroyed
        return *this;
    }
    if (binding == nullptr) {
        auto created = std::make_shared<OwnerBinding>(owner.InstanceId());
        binding = created.get();
        owner.AddOwnerListener(std::move(created));
    }
    _state->BindOwner(owner.LifetimeToken());
    binding->Add(_state);
    return *this;
}

Disposable Disposable::AddTo(CompositeDisposable& group) const {
    group.Add(*this);
    return *this;
}

}  // namespace engine::rx
