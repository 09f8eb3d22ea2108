/*
 * Runs frames of a small scene and compares transforms, first for world-space health bars that
 * copy the main camera's rotation, then for an object that trails a target. The bar tests build a
 * tagged camera and a canvas, in either order, run frames, and compare the two orientations and
 * the canvas's event camera. One of them repeats the check on the bars inside the soldier
 * templates. The follower test fixes an offset from the starting positions, moves the target and
 * watches x close in on it. Nothing is expected to turn or move until Frames has run.
 */
#include "game/battle/camera/CameraFacingBillboard.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/battle/camera/CameraFollow.h"
#include "tests/game/battle/SoldierTestFixture.h"

// The two small helpers beside the battle camera: the billboard of world-space canvases and the plain
// smoothed follower.
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Script::Utils::CameraFacingBillboard;

void ExpectSameDirection(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_GT(Vector3::Dot(actual.Normalized(), expected.Normalized()), 0.99999f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

class CameraFacingBillboardTest : public soldier_testing::SoldierTest {
  protected:
    engine::Camera& MainCamera(Quaternion rotation) {
        GameObject& object = GameObject::Create("BattleCamera");
        // The bar is given no reference to this camera, so the tag is what marks it as the main
        // one.
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition({3.f, 4.f, -6.f});
        object.GetTransform().SetRotation(rotation);
        return object.AddComponent<engine::Camera>();
    }

    CameraFacingBillboard& Bar(bool setCamera) {
        GameObject& object = GameObject::CreateUi("HealthBar");
        object.GetTransform().SetPosition({0.f, 2.f, 0.f});
        object.AddComponent<engine::ui::Canvas>().SetRenderMode(engine::ui::RenderMode::WorldSpace);
        auto& billboard = object.AddComponent<CameraFacingBillboard>();
        billboard.setMainCameraForCanvas = setCamera;
        return billboard;
    }

    // Forward and up together pin down the whole rotation, roll included. Equal forwards mean that
    // the bar lies parallel to the view; it is not aimed at the camera's position.
    static void ExpectFacing(const engine::Transform& object, const engine::Transform& camera) {
        ExpectSameDirection(object.Forward(), camera.Forward(), "forward");
        ExpectSameDirection(object.Up(), camera.Up(), "up");
    }
};

TEST_F(CameraFacingBillboardTest, ABarFacesTheSameWayAsTheCameraEveryFrame) {
    engine::Camera& camera = MainCamera(Quaternion::Euler(25.f, 130.f, 0.f));
    CameraFacingBillboard& bar = Bar(true);
    Frames();
    ExpectFacing(bar.GetTransform(), camera.GetTransform());
    EXPECT_EQ(bar.GetComponent<engine::ui::Canvas>()->WorldCamera(), &camera);

    // The second pose adds a roll of 5 degrees, which the up check catches, and moves the bar as
    // well, so a rotation worked out once at the start would fail here.
    camera.GetTransform().SetRotation(Quaternion::Euler(-10.f, -70.f, 5.f));
    bar.GetTransform().SetPosition({20.f, 1.f, 8.f});
    Frames();
    ExpectFacing(bar.GetTransform(), camera.GetTransform());
    EXPECT_EQ(bar.GetTransform().Position(), Vector3(20.f, 1.f, 8.f)) << "it only turns";
}

TEST_F(CameraFacingBillboardTest, WithoutTheSettingTheCanvasKeepsItsOwnEventCamera) {
    MainCamera(Quaternion::Euler(0.f, 45.f, 0.f));
    CameraFacingBillboard& bar = Bar(false);
    Frames();
    EXPECT_EQ(bar.GetComponent<engine::ui::Canvas>()->WorldCamera(), nullptr);
}

TEST_F(CameraFacingBillboardTest, ABarMadeBeforeTheCameraFacesItOnceItIsThere) {
    CameraFacingBillboard& bar = Bar(true);
    // With no camera in the scene the frames must pass without turning the bar, and the search
    // must still succeed later.
    Frames(2);
    const Quaternion untouched = bar.GetTransform().Rotation();
    EXPECT_EQ(untouched, Quaternion::Identity());

    engine::Camera& camera = MainCamera(Quaternion::Euler(15.f, 200.f, 0.f));
    Frames();
    ExpectFacing(bar.GetTransform(), camera.GetTransform());
    EXPECT_EQ(bar.GetComponent<engine::ui::Canvas>()->WorldCamera(), &camera);
}

TEST_F(CameraFacingBillboardTest, EverySoldiersHealthBarFacesTheCamera) {
    engine::Camera& camera = MainCamera(Quaternion::Euler(30.f, -120.f, 0.f));
    for (const char* templatePath :
         {Script::Content::MainPlayerTemplate, Script::Content::AiPlayerTemplate}) {
        // The soldier is turned by 60 degrees, so the bar under it has to cancel its parent's
        // rotation to match the camera.
        GameObject& soldier = Spawn(templatePath, {5.f, 0.f, 5.f}, Quaternion::Euler(0.f, 60.f, 0.f));
        engine::Transform* bar = soldier.GetTransform().Find("HealthBar");
        ASSERT_NE(bar, nullptr) << templatePath;
        ASSERT_NE(bar->GetGameObject().GetComponent<CameraFacingBillboard>(), nullptr) << templatePath;
        Frames();
        ExpectFacing(*bar, camera.GetTransform());
    }
}

class CameraFollowTest : public soldier_testing::SoldierTest {};

TEST_F(CameraFollowTest, TheFollowerKeepsItsStartingOffsetEasingTowardItEveryStep) {
    GameObject& target = GameObject::Create("Target");
    target.GetTransform().SetPosition({1.f, 0.f, 1.f});
    GameObject& object = GameObject::Create("Follower");
    object.GetTransform().SetPosition({1.f, 5.f, -3.f});
    auto& follow = object.AddComponent<Script::Camera::CameraFollow>();
    follow.target = target;
    Frames();
    // Follower minus target: (1, 5, -3) - (1, 0, 1) = (0, 5, -4).
    EXPECT_EQ(follow.Offset(), Vector3(0.f, 5.f, -4.f));
    EXPECT_EQ(object.GetTransform().Position(), Vector3(1.f, 5.f, -3.f)) << "already at its offset";

    // The goal is now (11, 5, -3), so only x has to change.
    target.GetTransform().SetPosition({11.f, 0.f, 1.f});
    Frames();
    const float x = object.GetTransform().Position().x;
    EXPECT_GT(x, 1.f);
    EXPECT_LT(x, 11.f) << "eased, not at once";

    // Physics steps do not come in every frame; the follower never moves away.
    float previous = x;
    for (int i = 0; i < 10; ++i) {
        Frames();
        const float now = object.GetTransform().Position().x;
        // Equality is allowed because a frame without a physics step leaves x where it was.
        EXPECT_GE(now, previous);
        previous = now;
    }
    EXPECT_GT(previous, x) << "closer over the frames";
    Frames(300);
    const Vector3 settled = object.GetTransform().Position();
    EXPECT_NEAR(settled.x, 11.f, 1e-3f);
    EXPECT_NEAR(settled.y, 5.f, 1e-3f);
    EXPECT_NEAR(settled.z, -3.f, 1e-3f);
}

}  // namespace
