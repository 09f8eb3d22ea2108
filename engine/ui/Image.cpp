/*
 * Stores the clamped fill amount and counts the write even when the value stays the same.
 */
#include "engine/ui/Image.h"

namespace engine::ui {

void Image::SetFillAmount(float amount) {
    _fillAmount = Mathf::Clamp01(amount);
    CountWrite();
}

}  // namespace engine::ui
