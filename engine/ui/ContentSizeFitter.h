#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// Sizes its own rectangle to what its layout group needs (a scroll view's content grows with its
// list). Applied by LayoutRebuilder and in every LateUpdate.
class ContentSizeFitter : public Component {
  public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode HorizontalFit() const { return _horizontal; }
    void SetHorizontalFit(FitMode mode) { _horizontal = mode; }
    FitMode VerticalFit() const { return _vertical; }
    void SetVerticalFit(FitMode mode) { _vertical = mode; }

    void ApplySize();

    void LateUpdate() override;

  private:
    FitMode _horizontal = FitMode::Unconstrained;
    FitMode _vertical = FitMode::Unconstrained;
};

}  // namespace engine::ui
