#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// Settings for a whole subtree: its alpha, whether its widgets can be operated and whether its
// graphics can be hit by pointers. Groups nest: a subtree is interactable (or hit) only when every
// active group above allows it, up to the first group that ignores its parents.
class CanvasGroup : public Component {
  public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) {
        _alpha = Mathf::Clamp01(alpha);
        ++_alphaWrites;
    }
    // How many times the alpha was set, equal value or not (each write repaints the subtree).
    int AlphaWrites() const { return _alphaWrites; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

    // Whether the groups on `object` and above allow interaction / pointer hits there.
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);

  private:
    float _alpha = 1.f;
    int _alphaWrites = 0;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine::ui
