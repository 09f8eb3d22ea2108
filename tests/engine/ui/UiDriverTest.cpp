/*
 * Checks the driver with which the other tests touch the UI: its gestures go through the event
 * system, and it refuses with an exact message what a player could not reach. The fixture builds a
 * button inside a panel and counts its clicks; the refusal cases then spoil one condition each and
 * compare the message, and the last tests read state back by path. A path names the objects from
 * the canvas down, such as Canvas/Panel/Button.
 */
#include "engine/testing/UiDriver.h"

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui::test {
namespace {

using testing::UiDriver;

class UiDriverTest : public ::testing::Test {
  protected:
    UiDriverTest() {
        GameObject& panel = scene.Box("Panel", 0, 0, 1000, 1000);
        // The panel only groups; as a raycast target it would be hit wherever the button is not.
        panel.GetComponent<Image>()->SetRaycastTarget(false);
        GameObject& object = scene.Box("Button", 100, 100, 200, 100, &panel);
        button = &object.AddComponent<Button>();
        button->OnClick().AddListener([this] { ++clicks; });
    }

    // Runs `gesture` and answers the refusal's message (empty when it was not refused).
    static std::string RefusalOf(const std::function<void()>& gesture) {
        // Any other exception passes through and fails the test, so it cannot be mistaken for a
        // refusal.
        try {
            gesture();
        } catch (const UiDriver::Refused& refused) {
            return refused.what();
        }
        return {};
    }

    UiTestScene scene;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(UiDriverTest, ClickGoesThroughTheEventSystem) {
    scene.driver.Click("Canvas/Panel/Button");
    EXPECT_EQ(clicks, 1);

    // The button's image still receives the pointer, so the driver does not refuse; the disabled
    // component just gets no event.
    button->SetEnabled(false);
    scene.driver.Click("Canvas/Panel/Button");
    EXPECT_EQ(clicks, 1) << "the driver does not call the button itself";
}

// One obstacle, the path to click and the full message expected. `arrange` is a plain function
// pointer, so its lambdas capture nothing and reach objects through the scene they are given.
struct RefusalCase {
    const char* name;
    void (*arrange)(UiTestScene& scene);
    const char* path;
    const char* message;
};

// Takes the fixture from UiDriverTest and adds only the parameter interface. TestWithParam would
// bring in a second ::testing::Test base.
class UiDriverRefusalTest : public UiDriverTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UiDriverRefusalTest, RefusesWhatAPlayerCouldNotTouch) {
    // Runs after the constructor, so panel and button already exist when a case hides or covers
    // them.
    GetParam().arrange(scene);

    EXPECT_EQ(RefusalOf([&] { scene.driver.Click(GetParam().path); }), GetParam().message);
    // A refused gesture must not have had an effect before it was refused.
    EXPECT_EQ(clicks, 0);
}

// Messages are compared whole, so a changed wording has to be changed here too. The point (200,
// 150) in one of them is the middle of the button: 100 + 200 / 2 and 100 + 100 / 2. The dialog
// covers it as a later sibling of the panel.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiDriverRefusalTest,
    ::testing::Values(
        RefusalCase{
            "InactiveObject", [](UiTestScene& s) { s.driver.Find("Canvas/Panel/Button").SetActive(false); },
            "Canvas/Panel/Button", "UiDriver: cannot click 'Canvas/Panel/Button': the object is inactive"},
        RefusalCase{"InactiveParent", [](UiTestScene& s) { s.driver.Find("Canvas/Panel").SetActive(false); },
                    "Canvas/Panel/Button",
                    "UiDriver: cannot click 'Canvas/Panel/Button': the object is inactive"},
        RefusalCase{"Covered", [](UiTestScene& s) { s.Box("Dialog", 0, 0, 500, 500); }, "Canvas/Panel/Button",
                    "UiDriver: cannot click 'Canvas/Panel/Button': it is covered by 'Canvas/Dialog'"},
        RefusalCase{
            "RaycastsBlockedByGroup",
            [](UiTestScene& s) {
                s.driver.Find("Canvas/Panel").AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
            },
            "Canvas/Panel/Button",
            "UiDriver: cannot click 'Canvas/Panel/Button': nothing at (200, 150) receives pointers (no "
            "raycast target there, or raycasts are blocked)"},
        RefusalCase{"MissingPath", [](UiTestScene&) {}, "Canvas/Panel/Nothing",
                    "UiDriver: no object at 'Canvas/Panel/Nothing' in the loaded scenes"},
        RefusalCase{
            "NoEventSystem", [](UiTestScene& s) { s.eventSystem->GetGameObject().SetActive(false); },
            "Canvas/Panel/Button",
            "UiDriver: cannot click 'Canvas/Panel/Button': no active EventSystem in the loaded scenes"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(UiDriverTest, ReadsLabelsImagesAndActivity) {
    // Has to come before the sprite is loaded by the same path. The sprite's name is the last part
    // of that path.
    Resources::RegisterSprite("Icons/RewardCoins");
    GameObject& panel = scene.driver.Find("Canvas/Panel");
    GameObject& labelObject = GameObject::CreateUi("Label", &panel.GetTransform());
    labelObject.AddComponent<Text>().SetText("<b>12</b>");
    GameObject& icon = scene.Box("Icon", 0, 0, 10, 10, &panel);
    icon.GetComponent<Image>()->SetSprite(Resources::LoadSprite("Icons/RewardCoins"));
    icon.GetComponent<Image>()->SetFillAmount(0.25f);

    // The text comes back as it was set, tags included.
    EXPECT_EQ(scene.driver.Text("Canvas/Panel/Label"), "<b>12</b>");
    EXPECT_EQ(scene.driver.SpriteName("Canvas/Panel/Icon"), "RewardCoins");
    EXPECT_FLOAT_EQ(scene.driver.Fill("Canvas/Panel/Icon"), 0.25f);
    EXPECT_TRUE(scene.driver.IsActive("Canvas/Panel/Icon"));
    panel.SetActive(false);
    EXPECT_FALSE(scene.driver.IsActive("Canvas/Panel/Icon")) << "activity through the parents";
    // The icon has an image but no text, and reading a text that is not there is refused instead
    // of answered with an empty string.
    EXPECT_THROW(scene.driver.Text("Canvas/Panel/Icon"), UiDriver::Refused);
    // The registered sprite lives in static state that outlasts the fixture, so the test removes
    // it for those that follow.
    Resources::Clear();
}

TEST_F(UiDriverTest, PressAndSlideOffReleasesOutsideTheObject) {
    scene.driver.PressAndSlideOff("Canvas/Panel/Button", 1);
    // The press did reach the button, but the lift was outside it, so there is no click and the
    // button does not stay pressed.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
}

}  // namespace
}  // namespace engine::ui::test
