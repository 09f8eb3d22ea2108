/*
 * Checks how a canvas scaler turns the screen size into pixels per UI unit, and how that factor
 * reaches the rectangles under the canvas. In screen-size mode the ratios of width and height to
 * the reference resolution are blended by the match value; with a plain scale factor that number
 * is used as it is. Refitting the canvases after a resolution change carries the new factor down
 * to the child boxes.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui::test {
namespace {

// A match of 0 follows the width ratio, 1 follows the height ratio, and values between blend the
// two.
struct ScaleCase {
    int width;
    int height;
    float match;
    float expected;
};

class CanvasScalerScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScalerScaleTest, BlendsWidthAndHeightRatiosOnALogScale) {
    testing::SteppedRuntime runtime;
    GameObject& object = GameObject::CreateUi("Canvas");
    object.AddComponent<Canvas>();
    auto& scaler = object.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1280.f, 720.f});
    scaler.SetMatchWidthOrHeight(GetParam().match);

    // For 2560 x 360 the ratios are 2 and 0.5, with base-2 logarithms 1 and -1; halfway is 0,
    // which gives 1, where a plain average would give 1.25. The tolerance absorbs rounding in the
    // logarithm and power.
    EXPECT_NEAR(scaler.ComputeScaleFactor(
                    {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}),
                GetParam().expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScalerScaleTest,
                         ::testing::Values(ScaleCase{1280, 720, 0.f, 1.f},    // the reference itself
                                           ScaleCase{2560, 1440, 0.5f, 2.f},  // twice as big both ways
                                           ScaleCase{2560, 720, 0.f, 2.f},    // width only
                                           ScaleCase{2560, 720, 1.f, 1.f},    // height only
                                           ScaleCase{2560, 360, 0.5f, 1.f},   // 2x and 0.5x meet at 1
                                           ScaleCase{1024, 768, 0.f, 0.8f},   // a 4:3 tablet, width
                                           ScaleCase{1024, 768, 1.f, 768.f / 720.f}));

TEST(CanvasScalerTest, ChildRectanglesAreInScreenPixels) {
    testing::SteppedRuntime runtime;
    Screen::SetResolution(2560, 1440);
    GameObject& canvasObject = GameObject::CreateUi("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    auto& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1280.f, 720.f});
    // Both ratios are 2 here, so the match value makes no difference.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.f);

    // A 100 x 50 box anchored at the canvas's upper-right corner, 10 units in from both edges.
    GameObject& box = GameObject::CreateUi("Box", &canvasObject.GetTransform());
    // Anchor and pivot are both the upper-right corner, so negative offsets move the box inward.
    box.GetRectTransform()->SetBox({1.f, 1.f}, {-10.f, -10.f}, {100.f, 50.f}, {1.f, 1.f});

    EXPECT_EQ(canvasObject.GetRectTransform()->WorldRect(), (Rect{0.f, 0.f, 2560.f, 1440.f}));
    // Offset and size are both doubled: the left edge is 2560 - 20 - 200 = 2340 and the lower edge
    // 1440 - 20 - 100 = 1320.
    EXPECT_EQ(box.GetRectTransform()->WorldRect(),
              (Rect{2560.f - 20.f - 200.f, 1440.f - 20.f - 100.f, 200.f, 100.f}));

    // A new screen size is picked up when the event system (or anything else) refits the canvases.
    Screen::SetResolution(1280, 720);
    // Called for its side effect of refitting the canvases; the returned list is not needed.
    Canvas::RootCanvasesInDrawOrder();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.f);
    EXPECT_EQ(box.GetRectTransform()->WorldRect(),
              (Rect{1280.f - 10.f - 100.f, 720.f - 10.f - 50.f, 100.f, 50.f}));
}

TEST(CanvasScalerTest, WithoutAnEnabledScalerTheCanvasIsOnePixelPerUnit) {
    testing::SteppedRuntime runtime;
    GameObject& canvasObject = GameObject::CreateUi("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    auto& scaler = canvasObject.AddComponent<CanvasScaler>();
    // No scale mode is chosen, so the default applies this factor directly, whatever the screen
    // size.
    scaler.SetScaleFactor(3.f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 3.f);

    scaler.SetEnabled(false);
    // Disabling the scaler drops its factor at once instead of leaving the last value of 3 on the
    // canvas.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.f);
    EXPECT_EQ(canvasObject.GetRectTransform()->WorldRect(),
              (Rect{0.f, 0.f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}));
}

}  // namespace
}  // namespace engine::ui::test
