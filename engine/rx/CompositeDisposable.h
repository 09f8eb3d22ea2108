#pragma once

#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"

namespace engine::rx {

// A group of subscriptions disposed together. Copies share the same group (it is a handle, like
// Disposable), and dropping the group does not dispose it. Once disposed, the group disposes whatever is
// added to it later at once; Clear() disposes the members but keeps the group usable. Main thread only.
class CompositeDisposable {
  public:
    CompositeDisposable();

    void Add(const Disposable& item);
    // Disposes `item` and takes it out; answers whether it was a member.
    bool Remove(const Disposable& item);
    // Disposes every member; the group stays open for new members.
    void Clear();
    // Disposes every member and every later addition.
    void Dispose() const;
    bool IsDisposed() const;
    // Members not yet disposed by the group (one disposed by other means still counts until removed).
    std::size_t Count() const;

    // The group as one handle (for AddTo, or to store beside other handles).
    Disposable AsDisposable() const;
    // Disposes the group when `owner` is destroyed. Answers the group's handle.
    Disposable AddTo(Component& owner) const { return AsDisposable().AddTo(owner); }

  private:
    class State;
    std::shared_ptr<State> _state;
};

}  // namespace engine::rx
