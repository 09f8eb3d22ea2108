#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/InputInjector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/content/Characters.h"

namespace soldier_testing {

// A battle record made current for the life of this object; the previous one comes back after it.
class ScopedBattle {
  public:
    ScopedBattle(Script::Enums::MatchMode mode, Script::Enums::Team playerTeam)
        : _saved(Script::Managers::GameState::CurrentBattleInfo) {
        Script::Managers::GameState::CurrentBattleInfo =
            std::make_shared<Script::Data::BattleInfo>(mode, Script::Enums::PlayersCount::EightXEight);
        Script::Managers::GameState::CurrentBattleInfo->SetPlayerTeam(playerTeam);
    }
    ~ScopedBattle() { Script::Managers::GameState::CurrentBattleInfo = _saved; }
    ScopedBattle(const ScopedBattle&) = delete;
    ScopedBattle& operator=(const ScopedBattle&) = delete;

    Script::Data::BattleInfo& Record() const { return *Script::Managers::GameState::CurrentBattleInfo; }

  private:
    std::shared_ptr<Script::Data::BattleInfo> _saved;
};

// A runtime with the character templates registered, flat ground, and helpers to spawn soldiers and
// the touch controls.
class SoldierTest : public ::testing::Test {
  protected:
    SoldierTest() { Script::Content::RegisterCharacters(); }

    // A 200 x 200 m slab whose top is at y = 0.
    engine::GameObject& Ground() {
        engine::GameObject& ground = engine::GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        ground.AddComponent<engine::BoxCollider>().SetSize({200.f, 1.f, 200.f});
        return ground;
    }

    // A bare soldier: the tests give it its weapon, health and counts themselves, so its installer,
    // which removes a soldier still uninstalled after 5 s, is taken off. The install has its own tests.
    engine::GameObject& Spawn(const char* templatePath = Script::Content::MainPlayerTemplate,
                              engine::Vector3 position = {}, engine::Quaternion rotation = {}) {
        engine::GameObject* soldier = engine::Objects::Instantiate(templatePath, position, rotation);
        EXPECT_NE(soldier, nullptr) << templatePath;
        if (auto* installer = soldier->GetComponent<Script::CharacterView::CharacterViewInstaller>()) {
            engine::Objects::Destroy(*installer);
        }
        return *soldier;
    }

    engine::GameObject& Controls() {
        engine::GameObject* controls = engine::Objects::Instantiate(Script::Content::TouchControlsTemplate);
        EXPECT_NE(controls, nullptr);
        return *controls;
    }

    static Script::Characters::CharacterDependencies& Hub(engine::GameObject& soldier) {
        return *soldier.GetComponent<Script::Characters::CharacterDependencies>();
    }
    static engine::KinematicBody& Body(engine::GameObject& soldier) {
        return *soldier.GetComponent<engine::KinematicBody>();
    }

    void Frames(int count = 1) { runtime.StepFrames(count); }

    // This client in the room "Battle" of the stand-in service, joined by one scripted peer.
    engine::realtime::ScriptedPeer& JoinRoomWithPeer() {
        auto& client = engine::realtime::RealtimeClient::Instance();
        EXPECT_TRUE(client.ConnectUsingSettings());
        Frames();
        EXPECT_TRUE(client.CreateRoom("Battle", {}));
        Frames();
        engine::realtime::ScriptedPeer& peer = engine::realtime::RealtimeStandIn::Current().AddPeer("Remote");
        peer.Connect();
        EXPECT_TRUE(peer.JoinRoom("Battle"));
        Frames();
        return peer;
    }

    engine::testing::SteppedRuntime runtime;
};

// Screen points on the default 1920 x 1080 screen.
inline constexpr engine::Vector2 LeftHalf{400.f, 300.f};
inline constexpr engine::Vector2 RightHalf{1500.f, 500.f};

}  // namespace soldier_testing
