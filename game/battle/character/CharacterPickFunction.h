#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace Script::Managers {
class PickableObject;
}

namespace Script::Pools {
class PoolBase;
}

namespace Script::Characters {

class CharacterDependencies;
class CharacterGrenade;

// Takes the pick-ups the character touches: grenades, ammunition, first-aid kits and the flag. A taken
// pick-up goes back to its pool, and the hub hears of every attempt on a kind the character may take.
// Every client runs this for every copy it holds.
//
// Invariant: a pick-up is taken at most once, however many characters touch it in one physics step.
// What was taken leaves the map at once (into its pool, or hidden where the scene has no pool), and a
// pick-up that is no longer on the map is not offered to anyone.
class CharacterPickFunction : public engine::Component {
  public:
    static constexpr const char* PickableTag = "Pickable";

    bool CanPickGrenade() const { return _pickGrenade; }
    bool CanPickAmmo() const { return _pickAmmo; }
    bool CanPickFirstAid() const { return _pickFirstAid; }
    bool CanPickFlag() const { return _pickFlag; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    // Takes the pick-up off the map: into `pool` when there is one, else simply hidden.
    static void RemoveFromMap(Managers::PickableObject& pickable, Pools::PoolBase* pool);

    engine::Ref<CharacterDependencies> _dependencies;
    engine::Ref<CharacterGrenade> _grenade;
    bool _pickGrenade = false;
    bool _pickAmmo = false;
    bool _pickFirstAid = false;
    bool _pickFlag = false;
};

}  // namespace Script::Characters
