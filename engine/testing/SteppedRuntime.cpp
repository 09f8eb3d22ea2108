#include "engine/testing/SteppedRuntime.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine::testing {

namespace {

// Tests never reach the player's real data directory: unless the environment names one, each test
// process gets its own folder under the system's temporary directory.
void UseTestDataDirectory() {
    if (const char* dir = std::getenv("GAME_DATA_DIR"); dir != nullptr && *dir != '\0') {
        return;
    }
    Application::SetDataDirectory(std::filesystem::temp_directory_path() /
                                  ("war-shooter-test-" + std::to_string(::getpid())));
}

}  // namespace

SteppedRuntime::SteppedRuntime(RuntimeSettings settings) {
    Application::Reset();
    UseTestDataDirectory();
    Screen::Reset();
    Random::InitState(12345);
    Log::SetConsoleEnabled(false);
    settings.clock = ClockKind::Simulated;
    _runtime = std::make_unique<Runtime>(settings);
}

SteppedRuntime::~SteppedRuntime() {
    _runtime.reset();
    Application::Reset();
    UseTestDataDirectory();
    Screen::Reset();
}

void SteppedRuntime::LoadScene(const std::string& name) {
    SceneManager::LoadScene(name);
    _runtime->Step();
}

}  // namespace engine::testing
