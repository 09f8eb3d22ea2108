/*
 * Checks small window components: buttons that open and close a window, a timeout that hides one,
 * a canvas enabled by platform and an object hidden as it wakes. Tests either build objects
 * straight into a running scene or register a scene builder and load it. Time moves when a test
 * steps frames or advances the runtime, so a timeout is measured in the seconds the test hands
 * over. Registered builders are global state and are cleared when their test ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/CloseWindowByClick.h"
#include "game/foundation/DisableAtAwake.h"
#include "game/foundation/HideWindowByTimeout.h"
#include "game/foundation/OpenWindowByClick.h"
#include "game/foundation/ShowCanvasInEditorOnly.h"
#include "game/foundation/VardleButtonBase.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::RuntimePlatform;

// Counts how often its object became active. The unnamed namespace keeps it apart from the
// ActivityProbe of VardleButtonBaseTest.cpp, which has other members.
class ActivityProbe final : public engine::Component {
  public:
    void OnEnable() override { ++enables; }
    int enables = 0;
};

// A window and two buttons that open and close it.
class WindowButtonsTest : public ::testing::Test {
  protected:
    WindowButtonsTest() {
        window = &scene.Box("Window", 600, 100, 600, 600);
        // Added while the window is still active, so the count is already 1 when the next line
        // closes it.
        probe = &window->AddComponent<ActivityProbe>();
        window->SetActive(false);
        GameObject& open = scene.Box("Open", 100, 100, 200, 100);
        // The open and close components each sit beside a button on the same object and bind to
        // its click when the scene starts.
        open.AddComponent<Script::Utils::Input::VardleButtonBase>();
        open.AddComponent<Script::Ui::OpenWindowByClick>().window = Ref<GameObject>(window);
        GameObject& close = scene.Box("Close", 100, 300, 200, 100);
        close.AddComponent<Script::Utils::Input::VardleButtonBase>();
        close.AddComponent<Script::Ui::CloseWindowByClick>().window = Ref<GameObject>(window);
        scene.runtime.StepFrames(1);  // the scene starts: the buttons bind
    }

    engine::ui::test::UiTestScene scene;
    GameObject* window = nullptr;
    ActivityProbe* probe = nullptr;
};

TEST_F(WindowButtonsTest, OpenAndCloseButtonsSwitchTheWindow) {
    scene.driver.Click("Canvas/Open");
    EXPECT_TRUE(window->ActiveSelf());
    scene.driver.Click("Canvas/Close");
    EXPECT_FALSE(window->ActiveSelf());
}

TEST_F(WindowButtonsTest, OpeningAnOpenWindowChangesNothing) {
    scene.driver.Click("Canvas/Open");
    ASSERT_EQ(probe->enables, 2);  // built open, closed, opened
    // The window is already active, so this click causes no further OnEnable.
    scene.driver.Click("Canvas/Open");
    EXPECT_EQ(probe->enables, 2);
    EXPECT_TRUE(window->ActiveSelf());
}

TEST_F(WindowButtonsTest, AClickAfterTheWindowIsGoneIsHarmless) {
    // Both buttons still hold a Ref to the window, and a click on either must pass without an
    // exception once it is destroyed.
    engine::Objects::Destroy(*window);
    scene.runtime.StepFrames(1);
    EXPECT_NO_THROW(scene.driver.Click("Canvas/Open"));
    EXPECT_NO_THROW(scene.driver.Click("Canvas/Close"));
}

// A toast window that hides itself one second after each opening, built as a scene would hold it.
class HideWindowByTimeoutTest : public ::testing::Test {
  protected:
    HideWindowByTimeoutTest() {
        // The timeout is set inside the builder, so it is in place by the time LoadScene()
        // returns.
        engine::SceneRegistry::Register("Toast", [] {
            GameObject& toast = GameObject::CreateUi("Toast");
            toast.AddComponent<Script::Ui::HideWindowByTimeout>().timeout = 1.f;
        });
        runtime.LoadScene("Toast");
        // Held as a Ref, which tests false once the object is destroyed; a plain pointer could not
        // tell.
        toast = Ref<GameObject>(GameObject::Find("Toast"));
    }
    // The registry outlives the fixture, so a builder left in it would still be there for the next
    // test.
    ~HideWindowByTimeoutTest() override { engine::SceneRegistry::Clear(); }

    engine::testing::SteppedRuntime runtime;
    Ref<GameObject> toast;
};

TEST_F(HideWindowByTimeoutTest, HidesTheWindowAfterTheTimeout) {
    ASSERT_TRUE(toast);
    // 0.9 s stays short of the 1 s timeout; the further 0.2 s make 1.1 s and pass it.
    runtime.Advance(0.9);
    EXPECT_TRUE(toast->ActiveSelf());
    runtime.Advance(0.2);
    EXPECT_FALSE(toast->ActiveSelf());
}

TEST_F(HideWindowByTimeoutTest, ReopeningRestartsTheCount) {
    runtime.Advance(1.2);
    ASSERT_FALSE(toast->ActiveSelf());
    // Opening starts a full new second: 0.9 s from here the window still shows, at 1.1 s it is
    // hidden.
    toast->SetActive(true);
    runtime.Advance(0.9);
    EXPECT_TRUE(toast->ActiveSelf());
    runtime.Advance(0.2);
    EXPECT_FALSE(toast->ActiveSelf());
}

TEST_F(HideWindowByTimeoutTest, AWindowClosedEarlyKeepsNoTimer) {
    runtime.Advance(0.5);
    toast->SetActive(false);
    runtime.Advance(0.3);
    toast->SetActive(true);  // at 0.8 s: the first timer would fire at 1.0 s

    // This reaches 1.3 s after the load but 0.5 s after the reopening. The new count ends at 1.8
    // s, and the last step reaches 1.9 s.
    runtime.Advance(0.5);
    EXPECT_TRUE(toast->ActiveSelf()) << "only the new count runs";
    runtime.Advance(0.6);
    EXPECT_FALSE(toast->ActiveSelf());
}

TEST_F(HideWindowByTimeoutTest, DestroyingTheWindowBeforeItsTimeoutIsSafe) {
    // Time then runs past the timeout, so a timer that outlived the window would act on a
    // destroyed object.
    engine::Objects::Destroy(*toast);
    runtime.Advance(2.0);
    EXPECT_FALSE(toast);
}

TEST_F(HideWindowByTimeoutTest, ARemovedTimeoutNeverHidesItsWindow) {
    engine::Objects::Destroy(*toast->GetComponent<Script::Ui::HideWindowByTimeout>());
    runtime.Advance(2.0);
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->ActiveSelf()) << "the timer went with its component";
}

struct PlatformCase {
    RuntimePlatform platform;
    // The state the component must leave behind, not the one the canvas starts in.
    bool canvasEnabled;
};

class ShowCanvasInEditorOnlyTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(ShowCanvasInEditorOnlyTest, EnablesTheCanvasOnlyInTheEditor) {
    engine::testing::SteppedRuntime runtime;
    engine::Application::SetPlatform(GetParam().platform);
    GameObject& overlay = GameObject::CreateUi("DebugOverlay");
    auto& canvas = overlay.AddComponent<engine::ui::Canvas>();
    // Starts the canvas in the opposite state, so the component has to write in both cases; one
    // that did nothing would fail on each platform.
    canvas.SetEnabled(!GetParam().canvasEnabled);

    overlay.AddComponent<Script::Utils::ShowCanvasInEditorOnly>();

    // No frame runs between adding the component and this check, so it must act as it is added.
    EXPECT_EQ(canvas.Enabled(), GetParam().canvasEnabled);
    EXPECT_TRUE(overlay.ActiveSelf()) << "the canvas, not its object";
}

INSTANTIATE_TEST_SUITE_P(Platforms, ShowCanvasInEditorOnlyTest,
                         ::testing::Values(PlatformCase{RuntimePlatform::WindowsEditor, true},
                                           PlatformCase{RuntimePlatform::OSXEditor, true},
                                           PlatformCase{RuntimePlatform::Android, false},
                                           PlatformCase{RuntimePlatform::IPhonePlayer, false},
                                           PlatformCase{RuntimePlatform::WindowsPlayer, false}));

TEST(DisableAtAwakeTest, TheObjectIsHiddenWhenItsSceneWakes) {
    engine::testing::SteppedRuntime runtime;
    engine::SceneRegistry::Register("Hangar", [] {
        GameObject& popup = GameObject::CreateUi("Popup");
        popup.AddComponent<Script::Utils::DisableAtAwake>();
        // The object is inactive before the probe's turn comes, so its OnEnable is not called
        // during the load.
        popup.AddComponent<ActivityProbe>();
    });
    runtime.LoadScene("Hangar");

    GameObject* popup = engine::SceneManager::GetActiveScene().FindRoot("Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(popup->GetComponent<ActivityProbe>()->enables, 0) << "hidden before anything else woke";
    popup->SetActive(true);
    EXPECT_TRUE(popup->ActiveSelf()) << "code can show it afterwards";
    engine::SceneRegistry::Clear();
}

}  // namespace
