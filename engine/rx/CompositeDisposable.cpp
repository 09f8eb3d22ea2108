/*
 * Keeps the members in a shared state that is itself disposable, so the group can be handed out as
 * an ordinary handle. Clear and Dispose drain the members the same way, but Dispose marks the
 * state disposed first, so a member added by a running teardown is disposed at once.
 */
#include "engine/rx/CompositeDisposable.h"

#include <algorithm>

namespace engine::rx {

class CompositeDisposable::State final : public detail::DisposeState {
  public:
    std::vector<Disposable> items;

    void DisposeItems() {
        // Disposing a member may add to or remove from the group: work on a detached list, repeat.
        while (!items.empty()) {
            auto detached = std::move(items);
            // A moved-from vector has no guaranteed content, so it is emptied before teardowns can
            // add to it.
            items.clear();
            for (const Disposable& item : detached) {
                item.Dispose();
            }
        }
    }

  protected:
    void OnDispose() override { DisposeItems(); }
};

CompositeDisposable::CompositeDisposable() : _state(std::make_shared<State>()) {}

void CompositeDisposable::Add(const Disposable& item) {
    if (!item) {
        return;
    }
    if (_state->IsDisposed()) {
        item.Dispose();
        return;
    }
    _state->items.push_back(item);
}

bool CompositeDisposable::Remove(const Disposable& item) {
    auto& items = _state->items;
    // Takes the first match only: a handle added twice still counts once afterwards.
    const auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) {
        return false;
    }
    // Copied because erase destroys the element, and erased before disposal because the teardown
    // may change the list.
    const Disposable removed = *it;
    items.erase(it);
    removed.Dispose();
    return true;
}

void CompositeDisposable::Clear() {
    _state->DisposeItems();
}

void CompositeDisposable::Dispose() const {
    _state->Dispose();
}

bool CompositeDisposable::IsDisposed() const {
    return _state->IsDisposed();
}

std::size_t CompositeDisposable::Count() const {
    return _state->items.size();
}

Disposable CompositeDisposable::AsDisposable() const {
    return Disposable(_state);
}

}  // namespace engine::rx
