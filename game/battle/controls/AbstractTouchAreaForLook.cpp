#include "game/battle/controls/AbstractTouchAreaForLook.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/rx/Streams.h"

namespace Script::Utils::Input {

namespace {
// Below this squared length a value counts as zero.
constexpr float ZeroSqr = 1e-10f;
}  // namespace

void AbstractTouchAreaForLook::Start() {
    Subscribe();
}

void AbstractTouchAreaForLook::OnEnable() {
    Subscribe();
}

void AbstractTouchAreaForLook::OnDisable() {
    _disposable.Dispose();
}

void AbstractTouchAreaForLook::OnDestroy() {
    _disposable.Dispose();
}

void AbstractTouchAreaForLook::Subscribe() {
    _screenHalfWidth = engine::Screen::Width() / 2;
    axisesHolder = dynamic_cast<engine::Component*>(GetComponent<IAxisesHolder>());
    _disposable.Dispose();
    const engine::Ref<AbstractTouchAreaForLook> self(this);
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

void AbstractTouchAreaForLook::OnTouchFrame() {
    const float half = static_cast<float>(_screenHalfWidth);
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (touch.phase == engine::TouchPhase::Moved && touch.position.x > half) {
            SendFromTouches(touch.deltaPosition);
            return;
        }
    }
    SendFromTouches(engine::Vector2::Zero());
}

void AbstractTouchAreaForLook::OnMouseFrame() {
    const engine::Vector2 pointer = engine::Input::MousePosition();
    if (engine::Input::GetMouseButton(0) && pointer.x > static_cast<float>(_screenHalfWidth)) {
        const engine::Vector2 moved =
            _mouseClickPosition ? pointer - *_mouseClickPosition : engine::Vector2::Zero();
        _mouseClickPosition = pointer;
        SendFromMouse(moved);
        return;
    }
    _mouseClickPosition.reset();
    SendFromMouse(engine::Vector2::Zero());
}

void AbstractTouchAreaForLook::SendFromTouches(engine::Vector2 value) {
    if (_lastValueTs.SqrMagnitude() < ZeroSqr && value.SqrMagnitude() < ZeroSqr) {
        return;
    }
    if (IAxisesHolder* holder = Holder()) {
        holder->ApplyAxises(value);
    }
    _lastValueTs = value;
}

void AbstractTouchAreaForLook::SendFromMouse(engine::Vector2 value) {
    if (value == _lastValueMouse) {
        return;
    }
    if (IAxisesHolder* holder = Holder()) {
        holder->ApplyAxises(value);
    }
    _lastValueMouse = value;
}

}  // namespace Script::Utils::Input
