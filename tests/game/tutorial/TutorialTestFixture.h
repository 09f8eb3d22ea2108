#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/KinematicBody.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/hud/UiMatchResult.h"
#include "game/content/Characters.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"
#include "game/content/Tutorial.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/ProfileProvider.h"
#include "tests/game/profile/BackendDatabase.h"
#include "tests/game/profile/BackendTestFixture.h"
#include "tests/support/BackendProcess.h"

namespace tutorial_testing {

using engine::GameObject;
using engine::Vector3;
using Script::Managers::GameState;
using Script::Utils::SceneLoader;

// A new player on a new device, signed in against the real game-backend as the loader's first pass does
// it, with the tutorial battle created (its start reported) and the tutorial map loaded as the loader
// loads it. The loader scene itself is a stand-in that only counts its loads and keeps the target each
// one was asked for, so that the test sees every scene change the tutorial asks for and nothing runs on.
class TutorialMapTest : public backend_testing::BackendTest {
  protected:
    static constexpr const char* TutorialCompletePath = "/api/auth/tutorial-complete";
    static constexpr const char* FightEndPath = "/api/fight/end";

    TutorialMapTest() { _backend.Start(); }

    void SetUp() override {
        BackendTest::SetUp();
        Script::Profile::BackendSettings::SetApiKey(_backend.ApiKey());
        // The timing entries stay in the queue: one per request the client sent.
        Script::Profile::BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
        SceneLoader::TargetSceneName.clear();
        GameState::IsProfileLoaded = false;
        Script::Content::RegisterGameContent();
        engine::SceneRegistry::Register(SceneLoader::SceneName, [this] {
            _loaderTargets.push_back(SceneLoader::TargetSceneName);
            GameObject::Create("LoaderStandIn");
        });

        ASSERT_TRUE(Await(Script::Profile::ProfileProvider::Instance().GetProfile(true)));
        ASSERT_FALSE(Script::Utils::ProjectPrefsV2::Player::IsTutorialCompleted());
        GameState::IsProfileLoaded = true;
        AwaitDone(GameState::CreateNewBattle(Script::Enums::MatchMode::Tutorial,
                                             Script::Enums::PlayersCount::OneXOne));
        GameState::CurrentBattleInfo->SetRoomInfo(false, "");
        GameState::CurrentBattleInfo->SetPlayerTeam(Script::Enums::Team::None);
        ASSERT_EQ(Db().Rows("SELECT client_id FROM fight"), 1u) << "the tutorial's start was reported";
        _requests = Repository().Queue().DrainAll().size();
        LoadTutorial();
    }

    void TearDown() override {
        SceneLoader::TargetSceneName.clear();
        GameState::IsProfileLoaded = false;
        BackendTest::TearDown();
    }

    std::string BaseAddress() override { return _backend.BaseUrl(); }

    backend_testing::Database& Db() {
        if (!_db) {
            _db = std::make_unique<backend_testing::Database>(_backend.DatabasePath());
        }
        return *_db;
    }

    void LoadTutorial() {
        _runtime.LoadScene(SceneLoader::TutorialMapName);
        ASSERT_EQ(ActiveScene(), SceneLoader::TutorialMapName);
        // The spawner and the scene's result window start.
        _runtime.StepFrames(2);
        ASSERT_TRUE(Script::Ui::Battle::UiMatchResult::instance);
        _winWindow = Script::Ui::Battle::UiMatchResult::instance->winWindow;
        _loseWindow = Script::Ui::Battle::UiMatchResult::instance->loseWindow;
        _player = FindPlayer();
        ASSERT_NE(_player, nullptr) << "the spawner put the player's soldier on the map";
    }

    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().Name(); }

    static GameObject* FindPlayer() {
        GameObject* root = GameObject::Find(Script::Content::CharactersRootName);
        if (root == nullptr || root->GetTransform().ChildCount() == 0) {
            return nullptr;
        }
        return &root->GetTransform().GetChild(0)->GetGameObject();
    }

    Script::Characters::CharacterDependencies& Hub() {
        return *_player->GetComponent<Script::Characters::CharacterDependencies>();
    }

    // Puts the soldier at `at` (on the ground) and lets the physics see it there.
    void Teleport(Vector3 at) {
        _player->GetTransform().SetPosition(at);
        _runtime.StepFrames(2);
    }

    void EnterFinish() { Teleport(FinishPosition()); }
    static Vector3 FinishPosition() {
        return GameObject::Find(Script::Content::TutorialFinishTriggerName)->GetTransform().Position() -
               Vector3{0.f, 1.f, 0.f};
    }

    // The requests sent to `path` since the tutorial map loaded.
    int RequestsTo(const std::string& path) {
        for (const auto& item : Repository().Queue().DrainAll()) {
            _sent.push_back(item.path);
        }
        return static_cast<int>(std::count(_sent.begin(), _sent.end(), path));
    }

    bool WinShown() const { return _winWindow && _winWindow->ActiveInHierarchy(); }
    bool LoseShown() const { return _loseWindow && _loseWindow->ActiveInHierarchy(); }

    // How many hangar loads the tutorial asked for.
    int HangarLoads() const {
        return static_cast<int>(
            std::count(_loaderTargets.begin(), _loaderTargets.end(), SceneLoader::HangarSceneName));
    }

    test_support::BackendProcess _backend;
    std::unique_ptr<backend_testing::Database> _db;
    std::vector<std::string> _loaderTargets;
    std::vector<std::string> _sent;
    std::size_t _requests = 0;
    GameObject* _player = nullptr;
    engine::Ref<GameObject> _winWindow;
    engine::Ref<GameObject> _loseWindow;
};

}  // namespace tutorial_testing
