/*
 * Small setters for UI components, most of which read the current value first and write only when
 * it differs, so repeated calls with the same value do not touch the component. The Text label
 * overloads are the exception and pass the text on each time. The SetShow overloads for components
 * all end in the GameObject one, which Show and Hide also use.
 */
#include "game/foundation/UiSetterUtils.h"

#include "game/foundation/VardleButtonBase.h"

namespace Script::Utils {

void UiSetterUtils::SetText(engine::ui::Text& label, const std::string& text) {
    label.SetText(text);
}

void UiSetterUtils::SetTextUnsafe(engine::ui::Text& label, const std::string& text) {
    label.SetText(text);
}

void UiSetterUtils::SetText(engine::ui::Text& label, int number) {
    label.SetText(std::to_string(number));
}

void UiSetterUtils::SetTextUnsafe(engine::ui::Text& label, int number) {
    label.SetText(std::to_string(number));
}

void UiSetterUtils::SetText(engine::ui::TextMesh& mesh, const std::string& text) {
    if (mesh.GetText() != text) {
        mesh.SetText(text);
    }
}

void UiSetterUtils::SetColor(engine::ui::Text& label, engine::Color32 color) {
    // Converted first so that the comparison is made in the same form as the label's own colour.
    const engine::Color wanted = color.ToColor();
    if (label.GetColor() != wanted) {
        label.SetColor(wanted);
    }
}

void UiSetterUtils::SetColor(engine::ui::TextMesh& mesh, engine::Color32 color) {
    const engine::Color wanted = color.ToColor();
    if (mesh.GetColor() != wanted) {
        mesh.SetColor(wanted);
    }
}

void UiSetterUtils::SetColor(engine::ui::Image& image, engine::Color32 color) {
    const engine::Color wanted = color.ToColor();
    if (image.GetColor() != wanted) {
        image.SetColor(wanted);
    }
}

// Compares alpha as a byte, so a current alpha that converts to the same byte counts as unchanged.
// When it does write, red, green and blue also pass through bytes and come back in steps of 1/255.
void UiSetterUtils::SetAlpha(engine::ui::Image& image, std::uint8_t alpha) {
    const engine::Color32 current = engine::Color32::FromColor(image.GetColor());
    if (current.a == alpha) {
        return;
    }
    image.SetColor(engine::Color32(current.r, current.g, current.b, alpha).ToColor());
}

void UiSetterUtils::SetAlpha(engine::ui::CanvasGroup& group, float alpha) {
    if (group.Alpha() != alpha) {
        group.SetAlpha(alpha);
    }
}

void UiSetterUtils::SetShow(engine::GameObject& object, bool show) {
    // Compares the object's own flag, not whether its parents are active too.
    if (object.ActiveSelf() != show) {
        object.SetActive(show);
    }
}

void UiSetterUtils::SetShow(engine::RectTransform& rect, bool show) {
    SetShow(rect.GetGameObject(), show);
}

void UiSetterUtils::SetShow(engine::ui::Image& image, bool show) {
    SetShow(image.GetGameObject(), show);
}

void UiSetterUtils::SetShow(engine::ui::Text& label, bool show) {
    SetShow(label.GetGameObject(), show);
}

void UiSetterUtils::SetShow(Input::VardleButtonBase& button, bool show) {
    SetShow(button.GetGameObject(), show);
}

void UiSetterUtils::Show(engine::GameObject& object) {
    SetShow(object, true);
}

void UiSetterUtils::Hide(engine::GameObject& object) {
    SetShow(object, false);
}

// Switches only the image component; SetShow switches the whole object instead.
void UiSetterUtils::SetEnable(engine::ui::Image& image, bool enabled) {
    if (image.Enabled() != enabled) {
        image.SetEnabled(enabled);
    }
}

void UiSetterUtils::SetFill(engine::ui::Image& image, float fill) {
    // The image keeps its fill within 0..1: an out-of-range value equal to it once clamped changes nothing.
    if (image.FillAmount() != engine::Mathf::Clamp01(fill)) {
        image.SetFillAmount(fill);
    }
}

void UiSetterUtils::SetSibIndex(engine::Transform& transform, int index) {
    if (transform.GetSiblingIndex() != index) {
        transform.SetSiblingIndex(index);
    }
}

void UiSetterUtils::SetSlider(engine::ui::Slider& slider, float value) {
    // An exact float comparison, so even a tiny difference is written.
    if (slider.Value() != value) {
        slider.SetValue(value);
    }
}

}  // namespace Script::Utils
