#include "game/foundation/VardleButtonBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Script::Utils::Input {

void VardleButtonBase::Subscribe(Handler handler) {
    Up.AddListener(std::move(handler));
}

void VardleButtonBase::Clear() {
    Processing.RemoveAllListeners();
    Hold.RemoveAllListeners();
    Down.RemoveAllListeners();
    Up.RemoveAllListeners();
    EndDrag.RemoveAllListeners();
    BeginDrag.RemoveAllListeners();
}

void VardleButtonBase::Show(bool activity) {
    if (GetGameObject().ActiveSelf() != activity) {
        GetGameObject().SetActive(activity);
    }
}

void VardleButtonBase::Show() {
    Show(true);
}

void VardleButtonBase::Hide() {
    Show(false);
}

void VardleButtonBase::OnEndDrag(engine::ui::PointerEventData& /*eventData*/) {
    EndDrag.Invoke();
}

void VardleButtonBase::OnBeginDrag(engine::ui::PointerEventData& /*eventData*/) {
    BeginDrag.Invoke();
}

void VardleButtonBase::OnPointerDown(engine::ui::PointerEventData& /*eventData*/) {
    _isHolding = true;
    Hold.Invoke(true);
    _pointerExited = false;
    Down.Invoke();
}

void VardleButtonBase::OnPointerEnter(engine::ui::PointerEventData& /*eventData*/) {
    if (!_isHolding) {
        return;
    }
    _pointerExited = false;
    Hold.Invoke(true);
}

void VardleButtonBase::OnPointerExit(engine::ui::PointerEventData& /*eventData*/) {
    if (!ButtonWorkingWithFocus) {
        return;
    }
    Hold.Invoke(false);
    MarkExitedAfterTwoFrames();
}

void VardleButtonBase::MarkExitedAfterTwoFrames() {
    // Not cancelled by a re-entry: a finger that comes back within the two frames is still marked gone.
    const engine::Ref<VardleButtonBase> self(this);
    engine::Runtime::Current().PostNextFrame([self] {
        if (!self) {
            return;
        }
        engine::Runtime::Current().PostNextFrame([self] {
            if (VardleButtonBase* button = self.Get()) {
                button->_pointerExited = true;
            }
        });
    });
}

void VardleButtonBase::OnPointerUp(engine::ui::PointerEventData& /*eventData*/) {
    Release();
}

void VardleButtonBase::Release() {
    if (ButtonWorkingWithFocus && _pointerExited) {
        // Abandoned: the finger left for good, so the press ends without a click.
        return;
    }
    _isHolding = false;
    Hold.Invoke(false);
    Up.Invoke();
}

void VardleButtonBase::OnDisable() {
    // A button hidden (or destroyed) under a finger releases as if the finger were lifted.
    if (_isHolding) {
        Release();
    }
}

void VardleButtonBase::OnDestroy() {
    Clear();
}

}  // namespace Script::Utils::Input
