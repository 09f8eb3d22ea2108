#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

using ClickEvent = UiEvent<>;

// The standard button: a click (a pointer lifted over the button that received its down) raises
// OnClick while the button is active, enabled and interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    ClickEvent& OnClick() { return _onClick; }

    // Raises the click as a player's click would (nothing when not interactable).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;

  private:
    ClickEvent _onClick;
};

}  // namespace engine::ui
