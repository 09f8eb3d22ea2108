/*
 * Adds a character to the live registry and takes it out again. Enabling starts a per-frame poll
 * that waits for the registry, adds the character once and ends itself. Death or disabling removes
 * it.
 */
#include "game/battle/character/CharacterActivity.h"

#include "engine/core/GameObject.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/ActiveCharactersManager.h"

namespace Script::Characters {

using Managers::ActiveCharactersManager;

void CharacterActivity::Awake() {
    _dependencies = GetComponent<CharacterDependencies>();
    if (!_dependencies) {
        return;
    }
    // The callback holds a handle and tests it, since the hub's event could still fire after this
    // component is gone.
    const engine::Ref<CharacterActivity> self(this);
    _dependencies->IsDead.Changed += [self](bool dead) {
        if (self) {
            self->OnDeadChanged(dead);
        }
    };
}

void CharacterActivity::OnEnable() {
    // Drops a poll left from an earlier activation, so two never run together.
    _addDisposable.Dispose();
    const engine::Ref<CharacterActivity> self(this);
    _addDisposable = engine::rx::EveryUpdate()
                         .Subscribe([self] {
                             if (!self || !ActiveCharactersManager::instance) {
                                 return;
                             }
                             // An object about to be destroyed must not enter the registry; the
                             // poll simply tries again next frame.
                             if (self->GetGameObject().IsDestroyPending() || !self->_dependencies) {
                                 return;
                             }
                             // A character that died before the registry existed must not count as alive.
                             if (self->_dependencies->IsDead.Value()) {
                                 self->_addDisposable.Dispose();
                                 return;
                             }
                             ActiveCharactersManager::instance->AddCharacter(*self->_dependencies);
                             self->_addDisposable.Dispose();
                         })
                         .AddTo(*this);
}

void CharacterActivity::OnDisable() {
    // Ends a poll still waiting, which could otherwise register the character after it was
    // disabled.
    _addDisposable.Dispose();
    if (ActiveCharactersManager::instance && _dependencies) {
        ActiveCharactersManager::instance->RemoveCharacter(*_dependencies);
    }
}

void CharacterActivity::OnDeadChanged(bool dead) {
    // Acts on death only; registering is left to OnEnable.
    if (dead && ActiveCharactersManager::instance && _dependencies) {
        ActiveCharactersManager::instance->RemoveCharacter(*_dependencies);
    }
}

}  // namespace Script::Characters
