#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace Script::Utils::Input {

// The game's own button: turns the event system's pointer notifications into plain events, keeps a
// held state and, in focus mode, swallows the click of a press whose finger slid off the button.
//
// A press runs idle -> held (down) -> clicked (an accepted release: back to idle) or abandoned (focus
// mode, the finger was gone for two frames when lifted: still held, no event until the next down).
// The events are raised as their handler lists stand when raised; a handler that throws stops the rest
// of that event, after the button's own state was already updated.
class VardleButtonBase : public engine::Component,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IPointerEnterHandler,
                         public engine::ui::IPointerExitHandler,
                         public engine::ui::IPointerUpHandler,
                         public engine::ui::IBeginDragHandler,
                         public engine::ui::IEndDragHandler {
  public:
    using Handler = std::function<void()>;

    // Editor-set: a press whose finger left the button gives no click.
    bool ButtonWorkingWithFocus = true;

    // Declared for the screens that bind it; never raised.
    engine::ui::UiEvent<bool> Processing;
    // The held state: true on a press and on re-entry while held, false on a focus-mode exit and on an
    // accepted release.
    engine::ui::UiEvent<bool> Hold;
    // Every pointer down.
    engine::ui::UiEvent<> Down;
    // The click: an accepted release.
    engine::ui::UiEvent<> Up;
    engine::ui::UiEvent<> EndDrag;
    engine::ui::UiEvent<> BeginDrag;

    bool IsHolding() const { return _isHolding; }

    // Binds a click handler (to Up).
    void Subscribe(Handler handler);
    // Drops every handler of every event.
    void Clear();

    // Sets the object's own activity, only when it differs.
    void Show(bool activity);
    void Show();
    void Hide();

    void OnEndDrag(engine::ui::PointerEventData& eventData) override;
    void OnBeginDrag(engine::ui::PointerEventData& eventData) override;
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;

    void OnDisable() override;
    void OnDestroy() override;

  private:
    // The release rule, shared by a pointer up and by a disable while held.
    void Release();
    // Two frames after a focus-mode exit the finger counts as gone; the step is tied to this button's
    // life, so it never runs on a destroyed one.
    void MarkExitedAfterTwoFrames();

    bool _isHolding = false;
    bool _pointerExited = false;
};

}  // namespace Script::Utils::Input
