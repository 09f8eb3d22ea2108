/*
 * Sets a slider's value from code and by touch and checks the value, the change notifications and
 * the fill. Both ways end in the same clamped range, and a listener collects each reported value,
 * so the tests can tell a silent change from a reported one. The slider covers x 100..500, which
 * makes 4 px one hundredth of its length.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui::test {
namespace {

class SliderTest : public ::testing::Test {
  protected:
    SliderTest() {
        GameObject& object = scene.Box("Slider", 100, 100, 400, 40);
        slider = &object.AddComponent<Slider>();
        fill = &scene.Box("Fill", 0, 0, 0, 0, &object);
        // The fill lies over the slider, so it must not catch the pointer in its place.
        fill->GetComponent<Image>()->SetRaycastTarget(false);
        slider->SetFillRect(fill);
        slider->OnValueChanged().AddListener([this](float v) { changes.push_back(v); });
    }

    UiTestScene scene;
    Slider* slider = nullptr;
    GameObject* fill = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreClampedAndOnlyChangesNotify) {
    slider->SetMinValue(0.f);
    slider->SetMaxValue(10.f);

    slider->SetValue(4.f);
    slider->SetValue(4.f);
    slider->SetValue(25.f);
    slider->SetValue(-3.f);
    slider->SetValueWithoutNotify(6.f);

    // 25 is reported as 10 and -3 as 0, after clamping. The repeated 4 and the silent 6 leave no
    // entry.
    EXPECT_EQ(changes, (std::vector<float>{4.f, 10.f, 0.f}));
    EXPECT_FLOAT_EQ(slider->Value(), 6.f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.6f);
    EXPECT_FLOAT_EQ(fill->GetRectTransform()->AnchorMax().x, 0.6f) << "the fill follows the value";
}

TEST_F(SliderTest, WholeNumbersRound) {
    slider->SetMaxValue(5.f);
    slider->SetWholeNumbers(true);
    slider->SetValue(2.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 3.f);
}

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromThePointer) {
    // (200 - 100) / 400 = 0.25: the press alone sets the value, before any move.
    const int finger = scene.driver.Press({200, 120});  // a quarter along
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    scene.driver.MoveTo(finger, {400, 120});
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    // Far beyond the right end the slider still follows the finger that pressed it, and the value
    // stops at 1.
    scene.driver.MoveTo(finger, {900, 120});
    EXPECT_FLOAT_EQ(slider->Value(), 1.f);
    scene.driver.Release(finger);

    slider->SetInteractable(false);
    // The same point gave 0.25 above, so an unchanged 1 shows that the press was ignored.
    scene.driver.Release(scene.driver.Press({200, 120}));
    EXPECT_FLOAT_EQ(slider->Value(), 1.f) << "a slider that is not interactable ignores the pointer";
}

}  // namespace
}  // namespace engine::ui::test
