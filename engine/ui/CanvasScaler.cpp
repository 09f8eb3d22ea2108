/*
 * Turns the screen size into a scale factor and has the canvas on the same object refit after a
 * setting or the enabled state changes. The canvas calls back into ComputeScaleFactor during that
 * fit.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    _mode = mode;
    Refit();
}

void CanvasScaler::SetScaleFactor(float factor) {
    _scaleFactor = factor;
    Refit();
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    _referenceResolution = resolution;
    Refit();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    _match = Mathf::Clamp01(match);
    Refit();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
    if (_mode == ScaleMode::ConstantPixelSize) {
        return _scaleFactor;
    }
    // The logarithms below need positive ratios.
    if (screenSize.x <= 0.f || screenSize.y <= 0.f || _referenceResolution.x <= 0.f ||
        _referenceResolution.y <= 0.f) {
        return 1.f;
    }
    const float logWidth = std::log2(screenSize.x / _referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / _referenceResolution.y);
    // A 1600 x 600 screen against an 800 x 600 reference has logarithms 1 and 0; match 0.5 gives 2
    // ^ 0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * _match);
}

void CanvasScaler::OnEnable() {
    Refit();
}

void CanvasScaler::OnDisable() {
    Refit();
}

void CanvasScaler::Refit() {
    if (Canvas* canvas = GetComponent<Canvas>()) {
        canvas->FitToScreen();
    }
}

}  // namespace engine::ui
