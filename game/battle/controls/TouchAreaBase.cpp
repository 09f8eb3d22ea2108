/*
 * Drives a touch area once per frame and filters what it writes. Each frame calls the derived
 * class's mouse or touch handler, which is expected to hand its result to the matching send
 * method, and that passes it to the holder.
 */
#include "game/battle/controls/TouchAreaBase.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/rx/Streams.h"

namespace Script::Utils::Input {

namespace {
// Below this squared length a value counts as zero.
constexpr float ZeroSqr = 1e-10f;
}  // namespace

void TouchAreaBase::Start() {
    Subscribe();
}

void TouchAreaBase::OnEnable() {
    Subscribe();
}

void TouchAreaBase::OnDisable() {
    _disposable.Dispose();
}

void TouchAreaBase::OnDestroy() {
    _disposable.Dispose();
}

void TouchAreaBase::Subscribe() {
    _screenHalfWidth = engine::Screen::Width() / 2;
    axisesHolder = dynamic_cast<engine::Component*>(GetComponent<IAxisesHolder>());
    // Start and OnEnable both come here, so the earlier subscription is dropped first; otherwise
    // the handler would run twice per frame.
    _disposable.Dispose();
    const engine::Ref<TouchAreaBase> self(this);
    const bool editor = engine::Application::IsEditor();
    _disposable = engine::rx::EveryUpdate()
                      .Subscribe([self, editor] {
                          if (!self) {
                              return;
                          }
                          if (editor) {
                              self->OnMouseFrame();
                          } else {
                              self->OnTouchFrame();
                          }
                      })
                      .AddTo(*this);
}

void TouchAreaBase::SendFromTouches(engine::Vector2 value) {
    // The first zero after a movement still goes out: (1, 0) then (0, 0) writes both, and further
    // zeros are skipped. A steady non-zero value is written again every frame.
    if (_lastValueTs.SqrMagnitude() < ZeroSqr && value.SqrMagnitude() < ZeroSqr) {
        return;
    }
    if (IAxisesHolder* holder = Holder()) {
        holder->ApplyAxises(value);
    }
    _lastValueTs = value;
}

void TouchAreaBase::SendFromMouse(engine::Vector2 value) {
    if (value == _lastValueMouse) {
        return;
    }
    if (IAxisesHolder* holder = Holder()) {
        holder->ApplyAxises(value);
    }
    _lastValueMouse = value;
}

}  // namespace Script::Utils::Input
