#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// What a child tells the layout group above it: a preferred size (negative: none), or to be left out.
class LayoutElement : public Component {
  public:
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool value) { _ignoreLayout = value; }
    float PreferredWidth() const { return _preferredWidth; }
    void SetPreferredWidth(float width) { _preferredWidth = width; }
    float PreferredHeight() const { return _preferredHeight; }
    void SetPreferredHeight(float height) { _preferredHeight = height; }

  private:
    bool _ignoreLayout = false;
    float _preferredWidth = -1.f;
    float _preferredHeight = -1.f;
};

}  // namespace engine::ui
