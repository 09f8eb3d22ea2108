#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/RoomOptions.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace roster_testing {

// A fresh profile mirror in its own data directory, the character templates, and a battle map with
// four spawn points in each list (team A at x = 100 + i, team B at x = 200 + i, common at x = 300 + i,
// all in a row along z = 0).
class RosterTest : public soldier_testing::SoldierTest {
  protected:
    static constexpr int PointsPerList = 4;

    RosterTest() {
        engine::Application::SetDataDirectory(_directory.Path() / "data");
        ForgetProfile();
        engine::Random::InitState(1234);
        Script::Managers::GameState::IsMaster = true;
    }
    ~RosterTest() override {
        Script::Managers::GameState::CurrentBattleInfo = _savedBattle;
        ForgetProfile();
        Script::Managers::GameState::IsMaster = true;
    }

    // A new battle record, current until the test ends.
    Script::Data::BattleInfo& Battle(Script::Enums::MatchMode mode, Script::Enums::PlayersCount count) {
        Script::Managers::GameState::CurrentBattleInfo =
            std::make_shared<Script::Data::BattleInfo>(mode, count);
        return *Script::Managers::GameState::CurrentBattleInfo;
    }

    // A scripted peer made the room "Battle" as battle rooms are made (a leaver's objects stay) and is
    // its master; this client joined it.
    engine::realtime::ScriptedPeer& JoinPeersRoom() {
        engine::realtime::ScriptedPeer& master =
            engine::realtime::RealtimeStandIn::Current().AddPeer("Master");
        master.Connect();
        engine::realtime::RoomOptions options;
        options.cleanupCacheOnLeave = false;
        EXPECT_TRUE(master.CreateRoom("Battle", options));
        auto& client = engine::realtime::RealtimeClient::Instance();
        EXPECT_TRUE(client.ConnectUsingSettings());
        Frames();
        EXPECT_TRUE(client.JoinRoom("Battle"));
        Frames(2);
        EXPECT_TRUE(client.InRoom());
        EXPECT_FALSE(client.IsMasterClient());
        Script::Managers::GameState::IsMaster = false;
        return master;
    }

    static void ForgetProfile() {
        engine::PlayerPrefs::Close();
        Script::Utils::ProjectPrefsV2::ResetProcessState();
        Script::Utils::ProjectPrefs::ResetProcessState();
    }

    // The map's spawner (not started before the next frame) and, when asked, the registry.
    Script::Managers::MapLocalSpawner& Map(bool withRegistry = true, int points = PointsPerList) {
        if (withRegistry) {
            engine::GameObject::Create("ActiveCharactersManager")
                .AddComponent<Script::Managers::ActiveCharactersManager>();
        }
        engine::GameObject& object = engine::GameObject::Create("MapLocalSpawner");
        auto& spawner = object.AddComponent<Script::Managers::MapLocalSpawner>();
        spawner.spawnPointTeamA = Points(100.f, points);
        spawner.spawnPointTeamB = Points(200.f, points);
        spawner.spawnPoint = Points(300.f, points);
        spawner.charactersRoot = &engine::GameObject::Create("Characters").GetTransform();
        return spawner;
    }

    static std::vector<engine::Transform*> Points(float x, int count) {
        std::vector<engine::Transform*> points;
        for (int i = 0; i < count; ++i) {
            engine::Transform& point = engine::GameObject::Create("Point").GetTransform();
            point.SetPosition({x + static_cast<float>(i), 0.f, 0.f});
            points.push_back(&point);
        }
        return points;
    }

    // The spawned soldiers under the characters root, in spawn order.
    static std::vector<Script::Characters::CharacterDependencies*> Spawned(
        const Script::Managers::MapLocalSpawner& spawner) {
        std::vector<Script::Characters::CharacterDependencies*> spawned;
        for (int i = 0; i < spawner.charactersRoot->ChildCount(); ++i) {
            auto* hub = spawner.charactersRoot->GetChild(i)
                            ->GetGameObject()
                            .GetComponent<Script::Characters::CharacterDependencies>();
            if (hub != nullptr) {
                spawned.push_back(hub);
            }
        }
        return spawned;
    }

    prefs_testing::TempDirectory _directory;
    std::shared_ptr<Script::Data::BattleInfo> _savedBattle = Script::Managers::GameState::CurrentBattleInfo;
};

}  // namespace roster_testing
