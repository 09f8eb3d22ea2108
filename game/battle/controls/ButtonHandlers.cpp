/*
 * Records each handler added to a button with its event and listener id, which is what RemoveAll
 * needs to undo the additions.
 */
#include "game/battle/controls/ButtonHandlers.h"

#include <utility>

#include "game/foundation/VardleButtonBase.h"

namespace Script::Utils::Input {

void ButtonHandlers::OnDown(VardleButtonBase& button, std::function<void()> handler) {
    _added.push_back({engine::Ref(button), Event::Down, button.Down.AddListener(std::move(handler))});
}

void ButtonHandlers::OnUp(VardleButtonBase& button, std::function<void()> handler) {
    _added.push_back({engine::Ref(button), Event::Up, button.Up.AddListener(std::move(handler))});
}

void ButtonHandlers::OnHold(VardleButtonBase& button, std::function<void(bool)> handler) {
    _added.push_back({engine::Ref(button), Event::Hold, button.Hold.AddListener(std::move(handler))});
}

void ButtonHandlers::RemoveAll() {
    for (const Added& added : _added) {
        VardleButtonBase* button = added.button.Get();
        if (button == nullptr) {
            continue;
        }
        // The id was handed out by one particular event of the button, so it has to go back to
        // that same event.
        switch (added.event) {
            case Event::Down:
                button->Down.RemoveListener(added.id);
                break;
            case Event::Up:
                button->Up.RemoveListener(added.id);
                break;
            case Event::Hold:
                button->Hold.RemoveListener(added.id);
                break;
        }
    }
    // Emptying the list makes a second call do nothing, as when the destructor follows an explicit
    // RemoveAll, and lets the object be filled again.
    _added.clear();
}

}  // namespace Script::Utils::Input
