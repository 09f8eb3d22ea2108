#pragma once

#include "engine/core/Component.h"
#include "game/battle/controls/ButtonHandlers.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Player {

// The base of the own main player's HUD binders: binds when its scene starts (and again when it is
// enabled after a disable), and takes back exactly what it bound when it is disabled or destroyed, so a
// respawned character's binders find the buttons carrying nothing of the dead one.
//
// On a character that is not this client's while the client is connected to the multiplayer service the
// binder stays inert (and, where asked, disables itself): only one character drives the HUD.
class MainPlayerHudBinder : public engine::Component {
  public:
    // A character that another client drives: this client is connected to the multiplayer service and
    // the character's network view is not its own. Its main-player components stay out of the way.
    static bool IsOtherClientsCharacter(const Characters::CharacterDependencies* hub);

    bool IsBound() const { return _bound; }
    bool IsInert() const { return _inert; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    explicit MainPlayerHudBinder(bool disableWhenInert) : _disableWhenInert(disableWhenInert) {}

    // Subscribes to the character and to the buttons (through Buttons()); applies the current state.
    virtual void Bind() = 0;
    // Drops the character-side handlers that Bind added; the button handlers go on their own.
    virtual void UnbindCharacter() {}

    // The character this binder sits on (its own object or a parent: the fire binder is on the weapon).
    Characters::CharacterDependencies* Hub() const;
    Utils::Input::ButtonHandlers& Buttons() { return _buttons; }

  private:
    void Unbind();

    const bool _disableWhenInert;
    bool _started = false;
    bool _bound = false;
    bool _inert = false;
    Utils::Input::ButtonHandlers _buttons;
};

}  // namespace Script::Player
