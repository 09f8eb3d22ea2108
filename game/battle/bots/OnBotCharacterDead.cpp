/*
 * Removes a bot's game object a fixed delay after its death: the hub's dead flag starts a timer,
 * and a revival before it fires cancels the removal.
 */
#include "game/battle/bots/OnBotCharacterDead.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"

namespace Script::Bot {

void OnBotCharacterDead::Start() {
    _dependencies = GetComponent<Characters::CharacterDependencies>();
    if (!_dependencies) {
        engine::Log::Error("[OnBotCharacterDead] {0} has no character hub.", Name());
        return;
    }
    const engine::Ref<OnBotCharacterDead> self(this);
    // OnDestroy ends the timer but leaves this handler subscribed, so the reference is tested
    // before each call.
    _dependencies->IsDead.Changed += [self](bool dead) {
        if (self) {
            self->OnDeadChanged(dead);
        }
    };
}

void OnBotCharacterDead::OnDeadChanged(bool dead) {
    // Disposing first serves both values: false leaves no removal pending, and a repeated true
    // restarts the full delay instead of adding a second timer.
    _destroyDisposable.Dispose();
    if (!dead) {
        return;
    }
    const engine::Ref<OnBotCharacterDead> self(this);
    _destroyDisposable = engine::rx::Timer(DestroyDelaySeconds)
                             .Subscribe([self](std::int64_t) {
                                 if (self) {
                                     engine::Objects::Destroy(self->GetGameObject());
                                 }
                             })
                             .AddTo(*this);
}

void OnBotCharacterDead::OnDestroy() {
    _destroyDisposable.Dispose();
}

}  // namespace Script::Bot
