#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace engine {
class GameObject;
}

namespace Script::Characters {

class CharacterDependencies;

// Shows the flag on its carrier, scores a point for the carrier's team every second, and drops a flag
// pick-up where the carrier dies.
//
// Invariants: a character carries at most one flag; the 1 s scoring runs exactly while Picked() holds.
class CharacterFlagController : public engine::Component {
  public:
    static constexpr double ScoreSeconds = 1.0;

    // Editor-set: the flag shown on the character.
    engine::Ref<engine::GameObject> flag;

    // The character carries the flag.
    bool Picked() const { return _picked; }

    // Takes the flag; false when already carrying one.
    bool PickFlag();
    // On the carrier's death and when the component goes: hides the flag, stops the scoring and puts a
    // flag pick-up from the pool where the character stands. Nothing when not carrying; the drop is
    // skipped (logged) when the pool is gone or has no instance left.
    void LoseFlag();

    void Start() override;
    void OnDestroy() override;

  private:
    void DropFlagPickUp();

    engine::Ref<CharacterDependencies> _dependencies;
    bool _picked = false;
    engine::rx::Disposable _scoreDisposable;
};

}  // namespace Script::Characters
