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

    // The same for a method of a component; the call is skipped once the component is gone.
    template <typename Owner>
    void OnDown(VardleButtonBase* button, Owner* owner, void (Owner::*method)()) {
        if (button != nullptr) {
            OnDown(*button, Guarded(owner, method));
        }
    }
    template <typename Owner>
    void OnUp(VardleButtonBase* button, Owner* owner, void (Owner::*method)()) {
        if (button != nullptr) {
            OnUp(*button, Guarded(owner, method));
        }
    }
    template <typename Owner>
    void OnHold(VardleButtonBase* button, Owner* owner, void (Owner::*method)(bool)) {
        if (button != nullptr) {
            OnHold(*button, [self = engine::Ref<Owner>(owner), method](bool holding) {
                if (Owner* target = self.Get()) {
                    (target->*method)(holding);
                }
            });
        }
    }

    void OnDown(VardleButtonBase& button, std::function<void()> handler);
    // The click: an accepted release.
    void OnUp(VardleButtonBase& button, std::function<void()> handler);
    void OnHold(VardleButtonBase& button, std::function<void(bool)> handler);

    void RemoveAll();
    bool Empty() const { return _added.empty(); }

  private:
    template <typename Owner>
    static std::function<void()> Guarded(Owner* owner, void (Owner::*method)()) {
        return [self = engine::Ref<Owner>(owner), method] {
            if (Owner* target = self.Get()) {
                (target->*method)();
            }
        };
    }

    enum class Event { Down, Up, Hold };
    struct Added {
        engine::Ref<VardleButtonBase> button;
        Event event;
        int id;
    };

    std::vector<Added> _added;
};

}  // namespace Script::Utils::Input
