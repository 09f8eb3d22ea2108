/*
 * Reads the signing secret from the environment; a variable set to nothing counts as unset.
 */
#include "engine/sdk/StandInSecret.h"

#include <cstdlib>

namespace engine::sdk {

std::string StandInSecretSetting() {
    const char* env = std::getenv("GAME_SDK_SECRET");
    return env != nullptr && *env != '\0' ? std::string(env) : std::string(DefaultStandInSecret);
}

}  // namespace engine::sdk
