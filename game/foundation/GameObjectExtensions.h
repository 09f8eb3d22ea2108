#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Script::Utils {

// Null tests that also see through engine objects that were destroyed while a reference to them is held.
class GameObjectExtensions {
  public:
    // A handle reads null once its object is destroyed.
    template <typename T>
    static bool IsAnyNull(const engine::Ref<T>& source) {
        return source.Get() == nullptr;
    }

    // A raw pointer is only valid within the call that got it; an engine object it points to may still
    // be dead already (destroyed, its memory not yet released).
    template <typename T>
    static bool IsAnyNull(const T* source) {
        if (source == nullptr) {
            return true;
        }
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            return !source->IsAlive();
        } else {
            return false;
        }
    }

    template <typename T>
    static bool IsAnyNull(const std::shared_ptr<T>& source) {
        return IsAnyNull(source.get());
    }

    // Looks up a component of type T on the object itself; `component` gets it or null.
    template <typename T>
    static bool TryGetComponent(const engine::GameObject& object, T*& component) {
        component = object.GetComponent<T>();
        return component != nullptr;
    }

    template <typename T>
    static bool TryGetComponent(const engine::GameObject& object, engine::Ref<T>& component) {
        T* found = object.GetComponent<T>();
        component = engine::Ref<T>(found);
        return found != nullptr;
    }
};

}  // namespace Script::Utils
