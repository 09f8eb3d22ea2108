#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"

namespace Script::Utils::Input {
class VardleButtonBase;
}

namespace Script::Utils {

// Setters that write a widget only when the wanted value differs from what it shows (exact equality:
// ordinal texts, exact numbers, every colour channel), so screens can refill every frame without
// touching unchanged widgets. Activity means the object's own flag, not its visibility through parents.
// Labels are the exception: their texts are written on every call.
class UiSetterUtils {
  public:
    static void SetText(engine::ui::Text& label, const std::string& text);
    static void SetTextUnsafe(engine::ui::Text& label, const std::string& text);
    static void SetText(engine::ui::Text& label, int number);
    static void SetTextUnsafe(engine::ui::Text& label, int number);
    static void SetText(engine::ui::TextMesh& mesh, const std::string& text);

    static void SetColor(engine::ui::Text& label, engine::Color32 color);
    static void SetColor(engine::ui::TextMesh& mesh, engine::Color32 color);
    static void SetColor(engine::ui::Image& image, engine::Color32 color);

    // Keeps red, green and blue (as 8-bit channels) and replaces the alpha.
    static void SetAlpha(engine::ui::Image& image, std::uint8_t alpha);
    static void SetAlpha(engine::ui::CanvasGroup& group, float alpha);

    static void SetShow(engine::GameObject& object, bool show);
    static void SetShow(engine::RectTransform& rect, bool show);
    static void SetShow(engine::ui::Image& image, bool show);
    static void SetShow(engine::ui::Text& label, bool show);
    static void SetShow(Input::VardleButtonBase& button, bool show);
    static void Show(engine::GameObject& object);
    static void Hide(engine::GameObject& object);

    // The image component itself, not its object.
    static void SetEnable(engine::ui::Image& image, bool enabled);
    static void SetFill(engine::ui::Image& image, float fill);
    static void SetSibIndex(engine::Transform& transform, int index);
    static void SetSlider(engine::ui::Slider& slider, float value);
};

}  // namespace Script::Utils
