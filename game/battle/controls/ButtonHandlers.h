#pragma once

#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace Script::Utils::Input {

class VardleButtonBase;

// The handlers one binder added to the HUD's buttons, so that it can take away exactly those and leave
// the handlers of whoever binds the same buttons next (a respawned character) in place. Removing is
// harmless for a button that is already gone.
class ButtonHandlers {
  public:
    ButtonHandlers() = default;
    ButtonHandlers(const ButtonHandlers&) = delete;
    ButtonHandlers& operator=(const ButtonHandlers&) = delete;
    ~ButtonHandlers() { RemoveAll(); }

    void OnDown(VardleButtonBase& button, std::function<void()> handler);
    // The click: an accepted release.
    void OnUp(VardleButtonBase& button, std::function<void()> handler);
    void OnHold(VardleButtonBase& button, std::function<void(bool)> handler);

    void RemoveAll();
    bool Empty() const { return _added.empty(); }

  private:
    enum class Event { Down, Up, Hold };
    struct Added {
        engine::Ref<VardleButtonBase> button;
        Event event;
        int id;
    };

    std::vector<Added> _added;
};

}  // namespace Script::Utils::Input
