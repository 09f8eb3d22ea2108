#pragma once

#include <string>
#include <string_view>

namespace engine::sdk {

// The secret the SDK stand-ins sign with, as the game backend's local checks expect: GAME_SDK_SECRET,
// else the same default as the backend's stand-in secret.
inline constexpr std::string_view DefaultStandInSecret = "local-sdk-stand-in-secret";
std::string StandInSecretSetting();

}  // namespace engine::sdk
