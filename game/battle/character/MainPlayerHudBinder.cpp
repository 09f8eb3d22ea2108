/*
 * Decides when a HUD binder binds and unbinds, leaving the binding itself to the derived class.
 * Start either makes the binder inert for good or does the first Bind, and OnEnable binds again
 * after a disable. OnDisable and OnDestroy share Unbind, where _bound lets only the first of them
 * act.
 */
#include "game/battle/character/MainPlayerHudBinder.h"

#include "engine/core/GameObject.h"
#include "engine/realtime/RealtimeClient.h"
#include "game/battle/character/CharacterDependencies.h"

namespace Script::Player {

bool MainPlayerHudBinder::IsOtherClientsCharacter(const Characters::CharacterDependencies* hub) {
    return engine::realtime::RealtimeClient::TryConnected() != nullptr && hub != nullptr && !hub->IsMine();
}

Characters::CharacterDependencies* MainPlayerHudBinder::Hub() const {
    return GetComponentInParent<Characters::CharacterDependencies>();
}

void MainPlayerHudBinder::Start() {
    _started = true;
    if (IsOtherClientsCharacter(Hub())) {
        // Set before disabling, so that a later enable does not bind.
        _inert = true;
        if (_disableWhenInert) {
            SetEnabled(false);
        }
        return;
    }
    _bound = true;
    Bind();
}

void MainPlayerHudBinder::OnEnable() {
    // The first binding waits for Start, when the HUD's locators have all woken.
    if (_started && !_inert && !_bound) {
        _bound = true;
        Bind();
    }
}

void MainPlayerHudBinder::OnDisable() {
    Unbind();
}

void MainPlayerHudBinder::OnDestroy() {
    Unbind();
}

void MainPlayerHudBinder::Unbind() {
    if (!_bound) {
        return;
    }
    _bound = false;
    _buttons.RemoveAll();
    UnbindCharacter();
}

}  // namespace Script::Player
