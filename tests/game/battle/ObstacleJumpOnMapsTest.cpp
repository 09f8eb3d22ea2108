#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/content/Characters.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"

// A soldier walks up to each map's first obstacle, faces it and jumps over it by the obstacle's own
// trigger and look objects.
namespace {

using engine::Vector3;

class ObstacleJumpOnMapsTest : public ::testing::TestWithParam<std::string> {
  protected:
    ObstacleJumpOnMapsTest() {
        Script::Content::RegisterGameContent();
        // The test places its own soldiers: no match sets up on the map.
        Script::Content::RegisterMapScenes(Script::Content::MapContent::GeometryOnly);
        runtime.LoadScene(GetParam());
    }

    engine::testing::SteppedRuntime runtime;
};

TEST_P(ObstacleJumpOnMapsTest, ASoldierFacingAnObstacleJumpsOverIt) {
    const auto zones = engine::GameObject::FindGameObjectsWithTag("JumpObstacle");
    ASSERT_FALSE(zones.empty());
    engine::GameObject& zone = *zones.front();
    const Vector3 across = zone.GetTransform().Forward();
    const Vector3 look = zone.Children().front()->GetTransform().Position();

    // In front of the first look object, facing across the obstacle.
    const Vector3 from = look - across * 1.2f;
    engine::GameObject* soldier = engine::Objects::Instantiate(Script::Content::AiPlayerTemplate, from,
                                                               engine::Quaternion::LookRotation(across));
    ASSERT_NE(soldier, nullptr);
    // A bot's brain would take the jump on its own; here the test takes it.
    soldier->GetComponent<Script::Bot::BotAi>()->SetEnabled(false);
    auto& jump = *soldier->GetComponent<Script::Characters::CharacterJumpObstacle>();
    runtime.StepFrames(3);
    ASSERT_TRUE(jump.jumpAllowed.Value()) << zone.GetTransform().Parent()->GetGameObject().Name();

    const Vector3 start = soldier->GetTransform().Position();
    ASSERT_TRUE(jump.MakeJump());
    runtime.Advance(Script::Content::JumpClipLength + 0.1);
    const auto& hub = *soldier->GetComponent<Script::Characters::CharacterDependencies>();
    EXPECT_FALSE(hub.IsJumpingObstacle.Value());
    const Vector3 moved = soldier->GetTransform().Position() - start;
    EXPECT_NEAR(Vector3::Dot(moved, across), 2.4f, 0.1f) << "twice the distance to the look object";
}

INSTANTIATE_TEST_SUITE_P(Maps, ObstacleJumpOnMapsTest, ::testing::ValuesIn(Script::Content::MapSceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
