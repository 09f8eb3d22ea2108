#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/foundation/HashDictionary.h"

namespace Script::Managers {

// Every enemy an enemy pool handed out, by the object identity of its transform (a transform is its
// object's, so the object's handle is kept: it reads null once the enemy is destroyed). Entries are never
// removed: a hidden enemy stays registered, and handing out the same instance again replaces its entry.
class ActiveEnemiesManager : public Utils::HashDictionary<engine::Ref<engine::GameObject>> {
  public:
    // The last registry that woke (null once its scene is gone).
    static inline engine::Ref<ActiveEnemiesManager> instance;

    static int HashOf(const engine::Transform& transform) { return transform.GetGameObject().InstanceId(); }

    std::size_t Count() const { return _objects.size(); }

    void Awake() override {
        HashDictionary::Awake();
        instance = engine::Ref<ActiveEnemiesManager>(this);
    }
};

}  // namespace Script::Managers
