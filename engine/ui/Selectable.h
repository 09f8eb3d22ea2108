#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

// Base of the widgets a player operates (buttons, sliders, input fields): an interactable flag and the
// pressed / hovered state the event system drives. A widget is interactable only when its own flag is
// on and every canvas group above it allows interaction.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    // The own flag and the canvas groups above.
    bool IsInteractable() const;

    bool IsPressed() const { return _pressed; }
    bool IsHovered() const { return _hovered; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void OnDisable() override;

  private:
    bool _interactable = true;
    bool _pressed = false;
    bool _hovered = false;
};

}  // namespace engine::ui
