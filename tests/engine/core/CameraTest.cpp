#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() {
        Screen::SetResolution(1600, 800);
        GameObject& object = GameObject::Create("Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition({0.f, 2.f, -5.f});
        camera = &object.AddComponent<Camera>();
    }

    testing::SteppedRuntime runtime;
    Camera* camera;
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, WorldPointsLandOnTheScreenByTheFieldOfView) {
    // Straight ahead: the middle of the screen, z the distance along the view.
    ExpectNear(camera->WorldToScreenPoint({0.f, 2.f, 5.f}), {800.f, 400.f, 10.f});

    // On the upper edge of a 60 degree vertical view, 10 ahead: tan(30) x 10 up.
    const float up = std::tan(30.f * Mathf::Deg2Rad) * 10.f;
    ExpectNear(camera->WorldToScreenPoint({0.f, 2.f + up, 5.f}), {800.f, 800.f, 10.f});
    // The same height to the right lands on the right edge: the width follows the aspect (2:1).
    ExpectNear(camera->WorldToScreenPoint({2.f * up, 2.f, 5.f}), {1600.f, 400.f, 10.f});

    // A narrower view magnifies: at 30 degrees the same point is off the top.
    camera->SetFieldOfView(30.f);
    EXPECT_GT(camera->WorldToScreenPoint({0.f, 2.f + up, 5.f}).y, 800.f);

    // Behind the camera z is negative (the HUD hides such markers).
    EXPECT_LT(camera->WorldToScreenPoint({0.f, 2.f, -10.f}).z, 0.f);

    // Turning the camera turns the view: looking along +x, a point ahead along x is in the middle.
    camera->GetTransform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
    ExpectNear(camera->WorldToScreenPoint({10.f, 2.f, -5.f}), {800.f, 400.f, 10.f});
}

TEST_F(CameraTest, ScreenPointsGoBackToTheWorld) {
    camera->GetTransform().LookAt({3.f, 0.f, 4.f});
    const Vector3 world{2.5f, 0.5f, 3.f};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    ExpectNear(camera->ScreenToWorldPoint(screen), world);

    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0.f});
    ExpectNear(ray.origin, camera->GetTransform().Position());
    const Vector3 toWorld = (world - ray.origin).Normalized();
    ExpectNear(ray.direction, toWorld);

    ExpectNear(camera->WorldToViewportPoint(world), {screen.x / 1600.f, screen.y / 800.f, screen.z});
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), camera);
    GameObject& other = GameObject::Create("Other");
    auto& untagged = other.AddComponent<Camera>();
    (void)untagged;
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    other.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &untagged);
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, AFieldOfViewOutsideItsRangeIsRefused) {
    camera->SetFieldOfView(50.f);
    camera->SetFieldOfView(0.f);
    camera->SetFieldOfView(180.f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 50.f);
}

}  // namespace
}  // namespace engine
