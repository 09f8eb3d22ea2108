#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/Enums.h"

namespace engine {
class Transform;
}

namespace Script::Managers {

// Places pick-ups of one kind on the map's points at the start of the match, and ammunition again when
// ammunition is taken. A point is reused only after every point was used.
class SpawnPickableObjectsManager : public engine::Component {
  public:
    // Every spawner of the loaded scene.
    static inline std::vector<engine::Ref<SpawnPickableObjectsManager>> Instances;

    // Editor-set.
    std::vector<engine::Transform*> points;
    Enums::PickableObjects type = Enums::PickableObjects::Grenade;
    int maxCount = 0;

    // Another pick-up of kind `obj`, when this spawner places that kind.
    void SpawnOneMore(Enums::PickableObjects obj);
    // Editor helper: the spawner's children become its points.
    void CollectChild();

    const std::vector<engine::Transform*>& PointsNotUsed() const { return _pointsSampler; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Takes a random point not used yet and places one pick-up there.
    void SpawnAtRandomPoint();

    std::vector<engine::Transform*> _pointsSampler;
};

}  // namespace Script::Managers
