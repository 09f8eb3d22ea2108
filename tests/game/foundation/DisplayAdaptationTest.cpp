/*
 * Checks two adaptations to the display: choosing a canvas scaler's match value from the aspect
 * ratio, and shifting a UI element out of a notch. A test starts a SteppedRuntime, sets the
 * resolution or safe area on the shared Screen, builds its objects and then steps frames, because
 * the components act when they start. One test drives the notch component by direct calls instead,
 * and the last needs no objects at all.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/foundation/CanvasScalerFixer.h"
#include "game/foundation/NotchEditorSettings.h"
#include "game/foundation/NotchSetElementBounds.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Screen;
using engine::Vector2;
using Script::Utils::CanvasScalerFixer;
using Script::Utils::Notch::NotchSetElementBounds;
using Position = NotchSetElementBounds::ElementPosition;

struct AspectCase {
    int width;
    int height;
    float expectedMatch;
};

class CanvasScalerFixerTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(CanvasScalerFixerTest, PicksTheMatchByAspectRatioWhenTheSceneStarts) {
    engine::testing::SteppedRuntime runtime;
    Screen::SetResolution(GetParam().width, GetParam().height);
    GameObject& canvas = GameObject::CreateUi("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    auto& scaler = canvas.AddComponent<engine::ui::CanvasScaler>();
    // 0.5 differs from both possible results, so a fixer that never writes to the scaler fails
    // every case.
    scaler.SetMatchWidthOrHeight(0.5f);
    auto& fixer = canvas.AddComponent<CanvasScalerFixer>();
    fixer.o_QuadRatio = 0.f;
    fixer.o_WideRatio = 1.f;

    runtime.StepFrames(1);
    EXPECT_FLOAT_EQ(scaler.MatchWidthOrHeight(), GetParam().expectedMatch);

    // Only at start: a later resolution change is not followed.
    Screen::SetResolution(GetParam().height, GetParam().width);
    // Swapping turns 1920 x 1080 into a ratio of 0.5625, which would give 0 if it were followed.
    // The 4:3 case stays below 1.77 either way, so it takes a wide case to reveal a late update.
    runtime.StepFrames(2);
    EXPECT_FLOAT_EQ(scaler.MatchWidthOrHeight(), GetParam().expectedMatch);
}

// The limit of 1.77 belongs to the wide side: 1770 / 1000 gives 1, while 1769 / 1000 = 1.769 gives
// 0.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScalerFixerTest,
                         ::testing::Values(AspectCase{1920, 1080, 1.f},    // 16:9 (1.777...) is wide
                                           AspectCase{2048, 1536, 0.f},    // 4:3 tablet
                                           AspectCase{1770, 1000, 1.f},    // exactly 1.77
                                           AspectCase{1769, 1000, 0.f},    // just below
                                           AspectCase{2960, 1440, 1.f}));  // 18.5:9 phone

TEST(CanvasScalerFixerStandaloneTest, WithoutAScalerOfItsOwnItLogsAndLeavesTheOuterScalerAlone) {
    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
    Screen::SetResolution(1920, 1080);
    GameObject& outer = GameObject::CreateUi("Outer");
    outer.AddComponent<engine::ui::Canvas>();
    auto& outerScaler = outer.AddComponent<engine::ui::CanvasScaler>();
    outerScaler.SetMatchWidthOrHeight(0.5f);
    GameObject& canvas = GameObject::CreateUi("Canvas", &outer.GetTransform());
    canvas.AddComponent<engine::ui::Canvas>();
    auto& fixer = canvas.AddComponent<CanvasScalerFixer>();
    // The screen is wide, so a lookup that climbed to the parent would change the outer scaler
    // from 0.5 to 1.
    fixer.o_WideRatio = 1.f;

    runtime.StepFrames(1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"[CanvasScalerFixer] No canvas scaler on Canvas"});
    EXPECT_FLOAT_EQ(outerScaler.MatchWidthOrHeight(), 0.5f);
    EXPECT_EQ(canvas.GetComponent<engine::ui::CanvasScaler>(), nullptr) << "none was added";
}

struct NotchCase {
    const char* name;
    Position position;
    Rect safeArea;
    Vector2 expected;  // from an anchored position of (100, 50)
};

class NotchSetElementBoundsTest : public ::testing::TestWithParam<NotchCase> {};

TEST_P(NotchSetElementBoundsTest, MovesTheElementOutOfTheNotchOnceAtStart) {
    engine::testing::SteppedRuntime runtime;  // a 1920 x 1080 screen
    Screen::SetSafeArea(GetParam().safeArea);
    GameObject& element = GameObject::CreateUi("Element");
    element.GetRectTransform()->SetAnchoredPosition({100.f, 50.f});
    element.AddComponent<NotchSetElementBounds>().elementPosition = GetParam().position;

    // Three frames show that the offset is added once; adding 88 on each of them would take the
    // left case to 364 instead of 188.
    runtime.StepFrames(3);

    EXPECT_EQ(element.GetRectTransform()->AnchoredPosition(), GetParam().expected);
}

// Left adds 88 to x (100 + 88 = 188) and Right subtracts 88 (100 - 88 = 12). Bottom adds the
// screen height minus the area height: 1080 - 1040 = 40, so y goes from 50 to 90. By that sum an
// all-zero area would push the element up by 1080, which is why it has to be ignored.
INSTANTIATE_TEST_SUITE_P(
    Devices, NotchSetElementBoundsTest,
    ::testing::Values(NotchCase{"LeftNotch", Position::Left, {88, 0, 1744, 1040}, {188.f, 50.f}},
                      NotchCase{"RightUsesTheLeftInset", Position::Right, {88, 0, 1744, 1040}, {12.f, 50.f}},
                      NotchCase{"BottomBar", Position::Bottom, {88, 0, 1744, 1040}, {100.f, 90.f}},
                      NotchCase{"NoNotchLeft", Position::Left, {0, 0, 1920, 1080}, {100.f, 50.f}},
                      NotchCase{"NoNotchBottom", Position::Bottom, {0, 0, 1920, 1080}, {100.f, 50.f}},
                      NotchCase{"AllZeroAreaIsIgnored", Position::Bottom, {0, 0, 0, 0}, {100.f, 50.f}}),
    [](const ::testing::TestParamInfo<NotchCase>& info) { return std::string(info.param.name); });

TEST(NotchSetElementBoundsStandaloneTest, ApplyDoesNothingBeforeTheElementIsFound) {
    engine::testing::SteppedRuntime runtime;
    GameObject& element = GameObject::CreateUi("Element");
    auto& notch = element.AddComponent<NotchSetElementBounds>();
    notch.Apply({50, 0, 1000, 1000});  // Start has not run yet
    EXPECT_EQ(element.GetRectTransform()->AnchoredPosition(), (Vector2{0.f, 0.f}));

    // After this call the element is known, so the same Apply now takes effect. The final x of
    // exactly 50 also shows that ApplyOnDevice added no offset of its own here.
    notch.ApplyOnDevice();
    notch.Apply({50, 0, 1000, 1000});
    EXPECT_EQ(element.GetRectTransform()->AnchoredPosition(), (Vector2{50.f, 0.f}));
}

TEST(NotchEditorSettingsTest, SimulatesAnInsetSafeArea) {
    engine::testing::SteppedRuntime runtime;
    Screen::SetResolution(1000, 500);
    EXPECT_FALSE(Script::Utils::Notch::NotchEditorSettings::ApplyInEditor);
    const Rect area = Script::Utils::Notch::NotchEditorSettings::SafeAreaEditor();
    // The inset is 40 at the left and right and 15 at the top and bottom, which leaves 1000 - 80 =
    // 920 by 500 - 30 = 470.
    EXPECT_FLOAT_EQ(area.x, 40.f);
    EXPECT_FLOAT_EQ(area.y, 15.f);
    EXPECT_FLOAT_EQ(area.width, 920.f);
    EXPECT_FLOAT_EQ(area.height, 470.f);
}

}  // namespace
