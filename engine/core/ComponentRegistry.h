#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneOrder.h"

namespace engine {

// The live components of one kind, kept by the components themselves (added when enabled, removed
// when disabled), so that per-frame lookups need not walk every loaded object. Members are handles:
// one freed without its disable reads null and is dropped at the next query. Main thread only.
template <typename T>
class ComponentRegistry {
  public:
    void Add(T& component) {
        if (std::find(_members.begin(), _members.end(), Ref<T>(component)) == _members.end()) {
            _members.emplace_back(component);
        }
    }

    void Remove(const T& component) {
        std::erase_if(_members,
                      [&component](const Ref<T>& m) { return m.Get() == nullptr || m.Get() == &component; });
    }

    // Members that are active and enabled and not being destroyed, in scene order.
    std::vector<T*> InSceneOrder() {
        std::erase_if(_members, [](const Ref<T>& m) { return m.Get() == nullptr; });
        std::vector<T*> live;
        for (const Ref<T>& member : _members) {
            T* component = member.Get();
            if (component->IsActiveAndEnabled() && !component->IsDestroyPending()) {
                live.push_back(component);
            }
        }
        if (live.size() > 1) {
            std::vector<std::pair<SceneOrder, T*>> keyed;
            keyed.reserve(live.size());
            for (T* component : live) {
                keyed.emplace_back(SceneOrder::Of(*component), component);
            }
            std::sort(keyed.begin(), keyed.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t i = 0; i < keyed.size(); ++i) {
                live[i] = keyed[i].second;
            }
        }
        return live;
    }

    // How many handles are kept (live or not yet dropped); for tests of the bookkeeping.
    std::size_t Size() const { return _members.size(); }

  private:
    std::vector<Ref<T>> _members;
};

}  // namespace engine
