#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/testing/UiDriver.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/GameContent.h"
#include "game/content/Hangar.h"
#include "game/foundation/LocalizationManager.h"
#include "game/profile/LeaderBoardsProvider.h"
#include "game/profile/QuestsProvider.h"
#include "tests/game/profile/BackendTestFixture.h"

namespace hangar_testing {

// The hangar scene against a loopback server whose answers the test scripts: for what the real backend
// cannot be made to answer on demand (the end of a quest day, lists it never gives, refusals).
class ScriptedHangarTest : public backend_testing::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        Script::Meta::QuestsProvider::ResetForTests();
        Script::Meta::LeaderBoardsProvider::ResetForTests();
        Script::Utils::LocalizationManager::Initialize();
        _server.Script("/api/log", test_support::FaultServer::Answer::Status(200));
        _server.Script("/api/log/front", test_support::FaultServer::Answer::Status(200));
        engine::SceneRegistry::Clear();
        Script::Content::RegisterGameContent();
        Script::Utils::SceneLoader::LoaderAwaked = true;
        _runtime.LoadScene(Script::Utils::SceneLoader::HangarSceneName);
        _runtime.StepFrames(2);
    }
    void TearDown() override {
        Script::Utils::SceneLoader::LoaderAwaked = false;
        Script::Meta::QuestsProvider::ResetForTests();
        Script::Meta::LeaderBoardsProvider::ResetForTests();
        BackendTest::TearDown();
    }

    static std::string L(const char* key) { return Script::Utils::LocalizationManager::Localize(key); }

    engine::testing::UiDriver _ui{_runtime.Get()};
};

}  // namespace hangar_testing
