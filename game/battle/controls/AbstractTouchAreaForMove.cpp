#include "game/battle/controls/AbstractTouchAreaForMove.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/rx/Streams.h"

namespace Script::Utils::Input {

namespace {
// Below this squared length a value counts as zero.
constexpr float ZeroSqr = 1e-10f;
}  // namespace

void AbstractTouchAreaForMove::Start() {
    Subscribe();
}

void AbstractTouchAreaForMove::OnEnable() {
    Subscribe();
}

void AbstractTouchAreaForMove::OnDisable() {
    _disposable.Dispose();
}

void AbstractTouchAreaForMove::OnDestroy() {
    _disposable.Dispose();
}

void AbstractTouchAreaForMove::Subscribe() {
    _screenHalfWidth = engine::Screen::Width() / 2;
    axisesHolder = dynamic_cast<engine::Component*>(GetComponent<IAxisesHolder>());
    _disposable.Dispose();
    const engine::Ref<AbstractTouchAreaForMove> self(this);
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

void AbstractTouchAreaForMove::OnTouchFrame() {
    const float half = static_cast<float>(_screenHalfWidth);
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (!(touch.position.x < half)) {
            continue;
        }
        if (!_touchStartPos) {
            // Only a finger that goes down on this half grabs the stick.
            if (touch.phase != engine::TouchPhase::Began) {
                continue;
            }
            _touchStartPos = touch.position;
            if (IAxisesHolder* holder = Holder()) {
                holder->ApplyMotionStickStartPoint(touch.position);
            }
        }
        SendFromTouches((touch.position - *_touchStartPos).Normalized());
        return;
    }
    SendFromTouches(engine::Vector2::Zero());
    _touchStartPos.reset();
}

void AbstractTouchAreaForMove::OnMouseFrame() {
    const engine::Vector2 pointer = engine::Input::MousePosition();
    const bool onThisHalf = pointer.x < static_cast<float>(_screenHalfWidth);
    if (engine::Input::GetMouseButtonDown(0) && onThisHalf) {
        _mouseClickPosition = pointer;
    }
    if (_mouseClickPosition && engine::Input::GetMouseButton(0) && onThisHalf) {
        SendFromMouse((pointer - *_mouseClickPosition).Normalized());
        return;
    }
    _mouseClickPosition.reset();
    SendFromMouse(engine::Vector2::Zero());
}

void AbstractTouchAreaForMove::SendFromTouches(engine::Vector2 value) {
    if (_lastValueTs.SqrMagnitude() < ZeroSqr && value.SqrMagnitude() < ZeroSqr) {
        return;
    }
    if (IAxisesHolder* holder = Holder()) {
        holder->ApplyAxises(value);
    }
    _lastValueTs = value;
}

void AbstractTouchAreaForMove::SendFromMouse(engine::Vector2 value) {
    if (value == _lastValueMouse) {
        return;
    }
    if (IAxisesHolder* holder = Holder()) {
        holder->ApplyAxises(value);
    }
    _lastValueMouse = value;
}

}  // namespace Script::Utils::Input
