#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// Sets the scale factor of the canvas on its object from the screen size, so that a layout made for
// one reference resolution fits other screens.
class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode UiScaleMode() const { return _mode; }
    void SetUiScaleMode(ScaleMode mode);
    // The scale factor of ConstantPixelSize.
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor);
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    // 0 fits the width, 1 the height, values between blend the two (clamped to 0..1).
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);

    // ScaleWithScreenSize: 2 ^ lerp(log2(screen.x / ref.x), log2(screen.y / ref.y), match), so a
    // screen twice as wide and half as high as the reference gives 1 at match 0.5.
    float ComputeScaleFactor(Vector2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Refits the canvas after a setting changed.
    void Refit();

    ScaleMode _mode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.f;
    Vector2 _referenceResolution{800.f, 600.f};
    float _match = 0.f;
};

}  // namespace engine::ui
