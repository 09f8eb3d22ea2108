#pragma once

#include "engine/async/Task.h"
#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace Script::Tutorial {

// The finish zone: the first character that enters it ends the tutorial: the win window, the tutorial's
// completion and then its fight end reported to the backend while at least MinimumWinSeconds pass, then
// the hangar. The finish runs once per scene: later entries (the same character walking in again, or
// another one) report nothing more and load nothing more.
class CompleteTutorialTrigger : public engine::Component {
  public:
    static constexpr int MinimumWinMilliseconds = 3000;

    // The finish has begun (it never begins twice).
    bool Finishing() const { return _finishing; }

    void OnTriggerEnter(engine::Collider& other) override;

  private:
    engine::Task<> Finish();

    bool _finishing = false;
    engine::Task<> _finish;
};

}  // namespace Script::Tutorial
