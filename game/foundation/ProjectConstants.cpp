/*
 * Holds the store links as mutable statics and picks one by the running platform at each call, so
 * a link replaced at run time is used by the next GetStoreLink.
 */
#include "game/foundation/ProjectConstants.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#ifndef WAR_GOOGLE_PLAY_LINK
// Used only when the build does not define the macro, so a definition on the compiler's command
// line wins.
#define WAR_GOOGLE_PLAY_LINK "https://play.google.com/store/apps/details?id=com.warshooter.game"
#endif

namespace Script::Utils {

std::string ProjectConstants::GooglePlayLink = WAR_GOOGLE_PLAY_LINK;
std::string ProjectConstants::AppStoreLink = "no link";

std::string ProjectConstants::GetStoreLink() {
    const engine::RuntimePlatform platform = engine::Application::Platform();
    switch (platform) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::WindowsPlayer:
        case engine::RuntimePlatform::WindowsEditor:
            return GooglePlayLink;
        case engine::RuntimePlatform::IPhonePlayer:
        case engine::RuntimePlatform::OSXPlayer:
        case engine::RuntimePlatform::OSXEditor:
            return AppStoreLink;
        default:
            engine::Log::Error("No store link for platform {0}.", engine::PlatformName(platform));
            return GooglePlayLink;
    }
}

}  // namespace Script::Utils
