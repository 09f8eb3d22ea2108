#include "engine/testing/SteppedRuntime.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine::testing {

SteppedRuntime::SteppedRuntime(RuntimeSettings settings) {
    Application::Reset();
    Screen::Reset();
    Random::InitState(12345);
    Log::SetConsoleEnabled(false);
    settings.clock = ClockKind::Simulated;
    _runtime = std::make_unique<Runtime>(settings);
}

SteppedRuntime::~SteppedRuntime() {
    _runtime.reset();
    Application::Reset();
    Screen::Reset();
}

void SteppedRuntime::LoadScene(const std::string& name) {
    SceneManager::LoadScene(name);
    _runtime->Step();
}

}  // namespace engine::testing
