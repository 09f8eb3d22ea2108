#include "game/services/vibration/Vibration.h"

#include "engine/core/Application.h"
#include "game/services/vibration/VibratorAndroid.h"
#include "game/services/vibration/VibratorDummy.h"
#include "game/services/vibration/VibratorIos.h"

namespace Script::Utils::Vibration {

std::unique_ptr<Interfaces::IVibrator> Vibration::Vibrator;

void Vibration::Initialize() {
    switch (engine::Application::Platform()) {
        case engine::RuntimePlatform::IPhonePlayer:
            Vibrator = std::make_unique<Impl::VibratorIos>();
            break;
        case engine::RuntimePlatform::Android:
            Vibrator = std::make_unique<Impl::VibratorAndroid>();
            break;
        default:
            Vibrator = std::make_unique<Impl::VibratorDummy>();
            break;
    }
    // Stored first: a bridge failure while binding leaves a vibrator that tries again at its first pop.
    Vibrator->Initialize();
}

}  // namespace Script::Utils::Vibration
