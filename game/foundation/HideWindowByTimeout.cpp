/*
 * Enabling starts a timer that deactivates the object; disabling, or enabling again, disposes of
 * the pending one held in _disposable.
 */
#include "game/foundation/HideWindowByTimeout.h"

#include "engine/core/GameObject.h"
#include "engine/rx/Streams.h"

namespace Script::Ui {

void HideWindowByTimeout::OnEnable() {
    _disposable.Dispose();
    // The callback holds a Ref, which reads null once the component is destroyed.
    _disposable = engine::rx::Timer(static_cast<double>(timeout))
                      .Subscribe([self = engine::Ref<HideWindowByTimeout>(this)] {
                          if (self) {
                              self->GetGameObject().SetActive(false);
                          }
                      })
                      .AddTo(*this);
}

void HideWindowByTimeout::OnDisable() {
    _disposable.Dispose();
}

}  // namespace Script::Ui
