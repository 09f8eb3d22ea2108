#pragma once

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/legacy/SceneLoaderParameters.h"

namespace legacy_testing {

// A simulated-clock runtime and a device without any value of the earlier game.
class LegacyFixture : public ::testing::Test {
  protected:
    LegacyFixture() {
        engine::PlayerPrefs::DeleteAll();
        Script::Utils::SceneLoaders::SceneLoaderParameters::SceneToLoad = "MainMenu";
    }
    ~LegacyFixture() override { engine::PlayerPrefs::DeleteAll(); }

    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().Name(); }

    engine::testing::SteppedRuntime _runtime;
};

}  // namespace legacy_testing
