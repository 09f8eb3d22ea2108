/*
 * Passes the pop on to the engine's handheld vibrate, and only while vibration is allowed.
 */
#include "game/services/vibration/VibratorIos.h"

#include "engine/sdk/Handheld.h"

namespace Script::Utils::Vibration::Impl {

void VibratorIos::VibratePop() {
    if (_vibrationAllowed) {
        engine::sdk::Handheld::Vibrate();
    }
}

}  // namespace Script::Utils::Vibration::Impl
