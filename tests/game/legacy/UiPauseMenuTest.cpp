/*
 * Drives the pause menu through an injected Escape key and through its two button handlers, and
 * checks what pausing does to the popup, the pause button and the global time scale. The fixture
 * builds a small scene of its own, and both tests hang on the menu remembering the scale it found
 * when the pause began.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputInjector.h"
#include "engine/input/KeyCode.h"
#include "game/legacy/UiPauseMenu.h"
#include "tests/game/legacy/LegacyFixture.h"

namespace {

using Script::Ui::Hangar::Skelvar_Legacy::UiPauseMenu;

class UiPauseMenuTest : public legacy_testing::LegacyFixture {
  protected:
    UiPauseMenuTest() {
        engine::GameObject& root = engine::GameObject::CreateUi("Pause");
        _popup = engine::GameObject::CreateUi("Popup", &root.GetTransform());
        _pauseButton = engine::GameObject::CreateUi("ButtonPause", &root.GetTransform());
        // The popup's fields are scene data, set before it wakes.
        root.SetActive(false);
        _menu = &root.AddComponent<UiPauseMenu>();
        _menu->PopupElements.push_back(_popup);
        _menu->hideOnActive.push_back(_pauseButton);
        root.SetActive(true);
        _runtime.StepFrames(1);
    }

    void PressEscape() {
        engine::InputInjector::TapKey(engine::KeyCode::Escape);
        // The key's frame, then one with it up again so that the next tap is a new press.
        _runtime.StepFrames(2);
    }

    engine::Ref<UiPauseMenu> _menu;
    engine::Ref<engine::GameObject> _popup;
    engine::Ref<engine::GameObject> _pauseButton;
};

TEST_F(UiPauseMenuTest, EscapeTwicePausesAndResumesWithTheScaleItFound) {
    EXPECT_FALSE(_popup->ActiveSelf());
    // Half speed tells giving back the found scale apart from a plain reset to 1.
    engine::Time::SetTimeScale(0.5f);

    PressEscape();
    EXPECT_TRUE(_menu->Showing());
    EXPECT_TRUE(_popup->ActiveSelf());
    EXPECT_FALSE(_pauseButton->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);

    PressEscape();
    EXPECT_FALSE(_menu->Showing());
    EXPECT_FALSE(_popup->ActiveSelf());
    EXPECT_TRUE(_pauseButton->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
}

TEST_F(UiPauseMenuTest, SecondPauseKeepsTheRememberedScale) {
    _menu->OnPressPauseButton();
    // This press arrives while the scale is already 0. Were it remembered again, Continue would
    // resume at 0 and the game would stay frozen.
    _menu->OnPressPauseButton();
    EXPECT_EQ(_menu->TimeScaleOnPause(), 1.f);
    _menu->OnPressContinueButton();
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

}  // namespace
