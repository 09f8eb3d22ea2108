/*
 * Drives a button with a simulated finger and compares the exact order of the events it raises.
 * The fixture places the button on a test canvas and attaches listeners that append one string per
 * event to a shared list, so a test acts through the scene driver or on the button and then reads
 * the list. Focus mode is on unless a test switches it off, and the time between leaving the
 * button and lifting is counted in frames. Later tests cover hiding, destroying, handler removal,
 * drags inside a scroll list and a handler that throws.
 */
#include "game/foundation/VardleButtonBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using Script::Utils::Input::VardleButtonBase;
using Events = std::vector<std::string>;

// Counts its object's activity changes.
class ActivityProbe final : public engine::Component {
  public:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};

class VardleButtonBaseTest : public ::testing::Test {
  protected:
    VardleButtonBaseTest() {
        object = &scene.Box("Button", 100, 100, 200, 100);
        button = &object->AddComponent<VardleButtonBase>();
        Record();
    }

    // The listeners capture the fixture, not the button, so they write to the same list whichever
    // button is current. A test that points button at another component must call this again,
    // since listeners stay on the button they were added to.
    void Record() {
        button->Hold.AddListener(
            [this](bool held) { events.push_back(held ? "Hold(true)" : "Hold(false)"); });
        button->Down.AddListener([this] { events.push_back("Down"); });
        button->Up.AddListener([this] { events.push_back("Up"); });
        button->BeginDrag.AddListener([this] { events.push_back("BeginDrag"); });
        button->EndDrag.AddListener([this] { events.push_back("EndDrag"); });
    }

    Vector2 Center() { return scene.driver.CenterOf("Canvas/Button"); }
    // Lies beyond the button's box, so a finger moved here leaves the button.
    static constexpr Vector2 Outside{1500.f, 900.f};

    engine::ui::test::UiTestScene scene;
    GameObject* object = nullptr;
    VardleButtonBase* button = nullptr;
    Events events;
};

// A lifted finger leaves everything it was over, so a click over the button ends with the exit's
// Hold(false) in focus mode.
TEST_F(VardleButtonBaseTest, PressAndReleaseInsideIsAClick) {
    scene.driver.Click("Canvas/Button");

    EXPECT_EQ(events, (Events{"Hold(true)", "Down", "Hold(false)", "Up", "Hold(false)"}));
    EXPECT_FALSE(button->IsHolding());
}

TEST_F(VardleButtonBaseTest, WithoutFocusModeTheLiftRaisesNothingMore) {
    button->ButtonWorkingWithFocus = false;
    scene.driver.Click("Canvas/Button");

    // With focus mode off the exit after the lift is ignored, so the closing Hold(false) of the
    // click above is absent.
    EXPECT_EQ(events, (Events{"Hold(true)", "Down", "Hold(false)", "Up"}));
}

struct SlideOffCase {
    const char* name;
    bool focus;
    int framesBeforeRelease;  // after the frame the finger left
    Events expected;
    // True for an abandoned press: the lift came too late, so nothing ended the hold.
    bool holdingAfter;
};

class VardleButtonSlideOffTest : public VardleButtonBaseTest,
                                 public ::testing::WithParamInterface<SlideOffCase> {};

TEST_P(VardleButtonSlideOffTest, AReleaseCountsWithinTwoFramesOfLeavingInFocusMode) {
    button->ButtonWorkingWithFocus = GetParam().focus;

    // Frames are counted from the one in which the finger left: 0 lifts in that same frame, 2 is
    // the last count that still clicks and 3 the first that does not.
    scene.driver.PressAndSlideOff("Canvas/Button", GetParam().framesBeforeRelease);

    EXPECT_EQ(events, GetParam().expected);
    EXPECT_EQ(button->IsHolding(), GetParam().holdingAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, VardleButtonSlideOffTest,
    ::testing::Values(
        // Left and lifted in one frame: the exit's Hold(false), then the accepted release.
        SlideOffCase{
            "FocusSameFrame", true, 0, {"Hold(true)", "Down", "Hold(false)", "Hold(false)", "Up"}, false},
        SlideOffCase{
            "FocusOneFrameLater", true, 1, {"Hold(true)", "Down", "Hold(false)", "Hold(false)", "Up"}, false},
        SlideOffCase{"FocusTwoFramesLater",
                     true,
                     2,
                     {"Hold(true)", "Down", "Hold(false)", "Hold(false)", "Up"},
                     false},
        // Abandoned: no event at the release, still held.
        SlideOffCase{"FocusThreeFramesLater", true, 3, {"Hold(true)", "Down", "Hold(false)"}, true},
        SlideOffCase{"FocusMuchLater", true, 30, {"Hold(true)", "Down", "Hold(false)"}, true},
        // Without focus mode the exit does nothing and the release is always a click.
        SlideOffCase{"NoFocusSameFrame", false, 0, {"Hold(true)", "Down", "Hold(false)", "Up"}, false},
        SlideOffCase{"NoFocusMuchLater", false, 30, {"Hold(true)", "Down", "Hold(false)", "Up"}, false}),
    [](const ::testing::TestParamInfo<SlideOffCase>& info) { return std::string(info.param.name); });

TEST_F(VardleButtonBaseTest, AFingerThatComesBackWithinTwoFramesStillLosesItsClick) {
    const int finger = scene.driver.Press(Center());
    // The exit raises Hold(false) and starts the delayed step. Coming back does not cancel that
    // step, so the press is given up although the finger is over the button again.
    scene.driver.MoveTo(finger, Outside);
    scene.driver.MoveTo(finger, Center());  // back in the next frame
    scene.runtime.StepFrames(2);            // the delayed step of the exit has run by now
    scene.driver.Release(finger);

    // The release gives nothing; the lift's exit says Hold(false).
    EXPECT_EQ(events, (Events{"Hold(true)", "Down", "Hold(false)", "Hold(true)", "Hold(false)"}));
    EXPECT_TRUE(button->IsHolding());
}

TEST_F(VardleButtonBaseTest, AnAbandonedButtonRecoversAtItsNextPress) {
    scene.driver.PressAndSlideOff("Canvas/Button", 5);
    // Drops the three events of the abandoned press, so the list below holds the second click
    // alone.
    events.clear();

    scene.driver.Click("Canvas/Button");

    // Still held from the abandoned press, the button greets the finger's enter with Hold(true).
    EXPECT_EQ(events, (Events{"Hold(true)", "Hold(true)", "Down", "Hold(false)", "Up", "Hold(false)"}));
    EXPECT_FALSE(button->IsHolding());
}

TEST_F(VardleButtonBaseTest, HidingAPressedButtonReleasesIt) {
    const int finger = scene.driver.Press(Center());
    // Hiding ends a live press as a release would: Hold(false), then Up.
    button->Hide();
    EXPECT_EQ(events, (Events{"Hold(true)", "Down", "Hold(false)", "Up"}));

    scene.driver.Release(finger);
    EXPECT_EQ(events.size(), 4u) << "the hidden button hears nothing of the lift";
    EXPECT_FALSE(button->IsHolding());
}

TEST_F(VardleButtonBaseTest, HidingAnAbandonedButtonRaisesNothing) {
    const int finger = scene.driver.Press(Center());
    scene.driver.MoveTo(finger, Outside);
    // Three frames pass the two-frame limit, so the press is already abandoned and hiding has no
    // release left to raise.
    scene.runtime.StepFrames(3);
    button->Hide();

    EXPECT_EQ(events, (Events{"Hold(true)", "Down", "Hold(false)"}));
    scene.driver.Release(finger);
}

TEST_F(VardleButtonBaseTest, TheDelayedStepNeverRunsOnADestroyedButton) {
    const int finger = scene.driver.Press(Center());
    scene.driver.MoveTo(finger, Outside);  // starts the two-frame step
    // Destroyed before the delayed step has run; the four frames that follow would give a
    // surviving step time to act.
    engine::Objects::Destroy(*object);
    scene.runtime.StepFrames(4);
    scene.driver.Release(finger);

    // Destroyed while held: the disable released it; nothing after.
    EXPECT_EQ(events, (Events{"Hold(true)", "Down", "Hold(false)", "Hold(false)", "Up"}));
}

TEST_F(VardleButtonBaseTest, ClearDropsEveryHandlerAndSubscribeBindsTheClick) {
    // This also removes the fixture's own listeners, so the click leaves the list empty.
    button->Clear();
    scene.driver.Click("Canvas/Button");
    EXPECT_TRUE(events.empty());

    int clicks = 0;
    button->Subscribe([&clicks] { ++clicks; });
    scene.driver.Click("Canvas/Button");
    // Lifted three frames after leaving, this press is abandoned, and the count stays at 1 from
    // the full click before it.
    scene.driver.PressAndSlideOff("Canvas/Button", 3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(VardleButtonBaseTest, ShowAndHideWriteOnlyWhenTheActivityDiffers) {
    // The object is already active, so adding the probe enables it at once and the count starts at
    // 1.
    auto& probe = object->AddComponent<ActivityProbe>();
    ASSERT_EQ(probe.enables, 1);

    button->Show(true);
    button->Show();
    EXPECT_EQ(probe.enables, 1);

    button->Hide();
    button->Hide();
    // Show(false) acts like Hide(). Three requests to hide give one OnDisable, because the later
    // two find the object already inactive.
    button->Show(false);
    EXPECT_EQ(probe.disables, 1);
    EXPECT_FALSE(object->ActiveSelf());

    button->Show();
    EXPECT_EQ(probe.enables, 2);
}

TEST_F(VardleButtonBaseTest, ADragOnAScrollListWithTheButtonRaisesBeginAndEndDrag) {
    // The button sits on the list itself, beside the scroll view, to learn about its drags.
    GameObject& list = scene.Box("List", 400, 400, 600, 200);
    list.AddComponent<engine::ui::ScrollRect>();
    scene.Box("Card", 0, 0, 150, 200, &list);
    button = &list.AddComponent<VardleButtonBase>();
    events.clear();
    Record();

    // The finger goes down on the card, which has no button of its own, and the press and the drag
    // reach the button on its parent list.
    scene.driver.DragBy("Canvas/List/Card", {200.f, 0.f});

    EXPECT_EQ(events,
              (Events{"Hold(true)", "Down", "BeginDrag", "Hold(false)", "Up", "EndDrag", "Hold(false)"}));
}

TEST_F(VardleButtonBaseTest, AThrowingHandlerStopsTheEventAfterTheStateChanged) {
    engine::testing::LogCapture log;
    button->Clear();
    button->Hold.AddListener([](bool) { throw std::runtime_error("hold handler failed"); });
    button->Down.AddListener([this] { events.push_back("Down"); });

    const int finger = scene.driver.Press(Center());

    // The state is set before Hold is raised, so it survives the exception, which is logged and
    // does not leave Press().
    EXPECT_TRUE(button->IsHolding());
    EXPECT_TRUE(events.empty()) << "Down comes after Hold in the same notification";
    EXPECT_EQ(log.CountContaining("hold handler failed"), 1);
    // Lifted after the log is counted: the release raises Hold again, and the handler would throw
    // a second time.
    scene.driver.Release(finger);
}

}  // namespace
