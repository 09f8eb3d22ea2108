/*
 * Checks that pointer raycasts reach a canvas placed in the world through the camera that sees it.
 * The fixture puts a camera and a two-part bar into a UiTestScene. The tests project world points
 * to the screen, cast from there and compare the name of the object hit, after moving or turning
 * the bar, changing the event camera or adding other canvases.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui::test {
namespace {

using Journal = std::vector<std::string>;

// A camera at (0, 0, -10) looking along +z, and a 2 x 0.5 m world-space bar (200 x 50 units at 0.01 m a
// unit) at the origin facing the same way, cut in a left and a right half.
class WorldSpaceCanvasTest : public ::testing::Test {
  protected:
    WorldSpaceCanvasTest() {
        GameObject& eye = GameObject::Create("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<Camera>();

        GameObject& barObject = GameObject::CreateUi("Bar");
        bar = &barObject.AddComponent<Canvas>();
        bar->SetRenderMode(RenderMode::WorldSpace);
        RectTransform& rect = *barObject.GetRectTransform();
        // Switched from the screen, where it was fitted: give it its own rectangle, centred on its place.
        rect.SetSizeDelta({200.f, 50.f});
        // With the pivot in the middle, the scale below makes the bar reach from -1 to 1 in x (200
        // * 0.01 / 2) and from -0.25 to 0.25 in y (50 * 0.01 / 2).
        rect.SetPivot({0.5f, 0.5f});
        rect.SetLocalScale({0.01f, 0.01f, 0.01f});
        rect.SetPosition({0, 0, 0});
        // Box positions count from the bar's lower-left corner, so Left covers world x from -1 to
        // 0 and Right from 0 to 1.
        scene.Journal(scene.Box("Left", 0, 0, 100, 50, &barObject));
        scene.Journal(scene.Box("Right", 100, 0, 100, 50, &barObject));
        scene.runtime.StepFrames(1);
    }

    // The screen point where `world` is seen by the main camera.
    Vector2 Seen(Vector3 world) const {
        // The depth in z is dropped, as a pointer has just a place on the screen.
        const Vector3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    static std::string HitAt(Vector2 screenPoint) {
        const GameObject* hit = EventSystem::Raycast(screenPoint);
        return hit == nullptr ? "nothing" : hit->Name();
    }

    // Holds the runtime, so it must be constructed before the constructor body creates the camera
    // and the bar.
    UiTestScene scene;
    Camera* camera = nullptr;
    Canvas* bar = nullptr;
};

TEST_F(WorldSpaceCanvasTest, PointersHitThePartOfTheBarTheCameraSeesUnderThem) {
    EXPECT_EQ(HitAt(Seen({-0.5f, 0, 0})), "Left");
    EXPECT_EQ(HitAt(Seen({0.5f, 0.2f, 0})), "Right");
    EXPECT_EQ(HitAt(Seen({1.2f, 0, 0})), "nothing") << "beside the bar";
    EXPECT_EQ(HitAt(Seen({0.5f, 0.3f, 0})), "nothing") << "above the bar";
}

TEST_F(WorldSpaceCanvasTest, TheBarFollowsItsTransformMovedAndTurned) {
    // Moved over a soldier's head and turned to face back toward the camera: its left is the world's +x.
    bar->GetTransform().SetPosition({3, 2, 5});
    bar->GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));

    // Left's middle is 0.5 to the left of the bar's own centre; the half turn makes that +0.5 in
    // the world, so it lies at 3 + 0.5.
    EXPECT_EQ(HitAt(Seen({3.5f, 2, 5})), "Left");
    EXPECT_EQ(HitAt(Seen({2.5f, 2, 5})), "Right");
    EXPECT_EQ(HitAt(Seen({0.5f, 0, 0})), "nothing") << "nothing is left where the bar was";
}

TEST_F(WorldSpaceCanvasTest, TheEventCameraIsTheGivenOneElseTheMainCamera) {
    GameObject& sideObject = GameObject::Create("Side Camera");
    sideObject.GetTransform().SetPosition({-1, 0, -4});
    Camera& side = sideObject.AddComponent<Camera>();
    // From the side camera the point is 1.5 to the right at depth 4, a slope of 0.375. The same
    // slope from the main camera meets the bar's plane at x = 3.75, far beyond its edge at 1.
    const Vector3 throughSide = side.WorldToScreenPoint({0.5f, 0, 0});
    const Vector2 point{throughSide.x, throughSide.y};
    ASSERT_NE(HitAt(point), "Right") << "the main camera sees something else at that point";

    bar->SetWorldCamera(&side);
    EXPECT_EQ(bar->EventCamera(), &side);
    EXPECT_EQ(HitAt(point), "Right");

    side.SetEnabled(false);
    EXPECT_EQ(bar->EventCamera(), camera) << "a disabled event camera gives way to the main camera";
    camera->GetGameObject().SetActive(false);
    EXPECT_EQ(bar->EventCamera(), nullptr);
    // The main camera is inactive but not destroyed, so Seen can still project through it.
    EXPECT_EQ(HitAt(Seen({-0.5f, 0, 0})), "nothing") << "no camera, no hit";
}

TEST_F(WorldSpaceCanvasTest, ABarBehindTheCameraOrSeenEdgeOnIsNotHit) {
    // Taken before the bar moves, so both checks use the same line of sight. With the bar at z =
    // -20, behind the camera at -10, that line would meet its plane just when extended backwards.
    const Vector2 center = Seen({0, 0, 0});
    bar->GetTransform().SetPosition({0, 0, -20});
    EXPECT_EQ(HitAt(center), "nothing");

    bar->GetTransform().SetPosition({0, 0, 0});
    bar->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(bar->ScreenToCanvasPoint({center.x, center.y}).has_value()) << "the ray runs in its plane";
}

TEST_F(WorldSpaceCanvasTest, TheOverlayCoversTheWorldAndANearerBarCoversAFartherOne) {
    GameObject& nearObject = GameObject::CreateUi("NearBar");
    Canvas& nearBar = nearObject.AddComponent<Canvas>();
    nearBar.SetRenderMode(RenderMode::WorldSpace);
    nearObject.GetRectTransform()->SetSizeDelta({200.f, 50.f});
    nearObject.GetRectTransform()->SetPivot({0.5f, 0.5f});
    // At this scale the near bar is 1 m wide at distance 5, which looks as large as the 2 m bar at
    // distance 10, so it covers the other one fully.
    nearObject.GetRectTransform()->SetLocalScale({0.005f, 0.005f, 0.005f});
    nearObject.GetRectTransform()->SetPosition({0, 0, -5});
    scene.Box("Near", 0, 0, 200, 50, &nearObject);
    nearObject.GetTransform().SetAsFirstSibling();  // scene order must not decide

    EXPECT_EQ(HitAt(Seen({0.3f, 0, 0})), "Near");

    scene.Box("Overlay", 0, 0, 1920, 1080);  // on the test scene's screen-space canvas
    EXPECT_EQ(HitAt(Seen({0.3f, 0, 0})), "Overlay");
}

TEST_F(WorldSpaceCanvasTest, AWorldSpaceCanvasKeepsItsOwnSizeAndPlaceWhileScreenCanvasesFitTheScreen) {
    Canvas::RootCanvasesInDrawOrder();

    const RectTransform& rect = *bar->GetGameObject().GetRectTransform();
    EXPECT_EQ(rect.SizeDelta(), (Vector2{200.f, 50.f}));
    EXPECT_EQ(rect.Position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(scene.canvas->GetGameObject().GetRectTransform()->SizeDelta(),
              (Vector2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}));
}

TEST_F(WorldSpaceCanvasTest, TheDriverClicksAWorldSpaceWidgetWhereTheCameraShowsIt) {
    // The click is aimed at a path of object names. The journal shows the whole pointer sequence
    // on Right, ending with the pointer leaving it, and nothing on Left.
    scene.driver.Click("Bar/Right");

    EXPECT_EQ(scene.TakeJournal(),
              (Journal{"Right:enter", "Right:down", "Right:up", "Right:click", "Right:exit"}));
}

}  // namespace
}  // namespace engine::ui::test
