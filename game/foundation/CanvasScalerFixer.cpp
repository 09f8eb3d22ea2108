/*
 * Chooses between two match values by comparing the screen's aspect ratio with a threshold; when a
 * guard fails it logs and leaves the scaler unchanged.
 */
#include "game/foundation/CanvasScalerFixer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"

namespace Script::Utils {

void CanvasScalerFixer::Start() {
    Apply();
}

void CanvasScalerFixer::Apply() {
    auto* scaler = GetComponent<engine::ui::CanvasScaler>();
    if (scaler == nullptr) {
        engine::Log::Error("[CanvasScalerFixer] No canvas scaler on {0}", Name());
        return;
    }
    // Keeps the division below from having a zero divisor.
    if (engine::Screen::Height() <= 0) {
        engine::Log::Error("[CanvasScalerFixer] The screen has no height");
        return;
    }
    // Both casts matter: in integers 1920 / 1080 would be 1.
    const float aspect =
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // 1920x1080 gives 1.777 and takes o_WideRatio; 1024x768 gives 1.333 and takes o_QuadRatio.
    scaler->SetMatchWidthOrHeight(aspect < WideAspect ? o_QuadRatio : o_WideRatio);
}

}  // namespace Script::Utils
