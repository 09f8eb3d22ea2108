#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"

namespace Script::Utils {

// A scene component that keeps objects by a 32-bit hash. It starts empty each time it wakes; a
// subclass that must do more on waking overrides Awake and calls this one.
template <typename T>
class HashDictionary : public engine::Component {
  public:
    // Stores `obj` under `hash`, replacing what was there.
    void Add(std::int32_t hash, T obj) { _objects.insert_or_assign(hash, std::move(obj)); }
    void Remove(std::int32_t hash) { _objects.erase(hash); }
    // A new list of the stored objects, by ascending hash.
    std::vector<T> Objects() const {
        std::vector<T> objects;
        objects.reserve(_objects.size());
        for (const auto& [hash, obj] : _objects) {
            objects.push_back(obj);
        }
        return objects;
    }

    void Awake() override { _objects.clear(); }

  protected:
    std::map<std::int32_t, T> _objects;
};

}  // namespace Script::Utils
