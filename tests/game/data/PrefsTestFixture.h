#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/LogCapture.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace prefs_testing {

// Closes the store and forgets everything the process holds of it in memory; the next access opens the
// same file again, as the next run of the game would.
inline void ForgetProcess() {
    engine::PlayerPrefs::Close();
    Script::Utils::ProjectPrefsV2::ResetProcessState();
    Script::Utils::ProjectPrefs::ResetProcessState();
}

// Every test starts as a fresh install of the game: a new data directory, a new store, an empty
// mirror. Restart() plays the end of the process and the start of the next one on the same device.
class PrefsTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::Application::Reset();
        engine::Application::SetDataDirectory(DataDirectory());
        engine::Random::InitState(20240);
        engine::AudioListener::SetVolume(1.f);
        ForgetProcess();
    }

    void TearDown() override {
        ForgetProcess();
        engine::Application::Reset();
    }

    // The end of the process and the start of the next one on the same device.
    void Restart() { ForgetProcess(); }

    std::filesystem::path DataDirectory() const { return _directory.Path() / "data"; }

    TempDirectory _directory;
    engine::testing::LogCapture _log;
};

}  // namespace prefs_testing
