/*
 * Checks the setters that change visibility, colour, alpha, text, fill, slider value and sibling
 * order, with an emphasis on skipping writes that would change nothing. Skipped writes are made
 * visible by counters: a probe component counts activity callbacks, graphics and groups count
 * their own writes, and a slider listener counts notifications. The fixture supplies one widget
 * with a probe, and tests add the components they need to it. Showing and hiding run through a
 * parameter table, so each row is a separate test.
 */
#include "game/foundation/UiSetterUtils.h"

#include <gtest/gtest.h>

#include "engine/testing/SteppedRuntime.h"
#include "game/foundation/VardleButtonBase.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using Script::Utils::UiSetterUtils;

// One change of activity triggers one of the two callbacks, so the growth of their sum is the
// number of changes the object went through.
class ActivityProbe final : public engine::Component {
  public:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};

class UiSetterUtilsTest : public ::testing::Test {
  protected:
    engine::testing::SteppedRuntime runtime;
    // Members are initialised in the order of declaration, and the probe is added through this
    // reference, so the widget has to stay above it and below the runtime.
    GameObject& object = GameObject::CreateUi("Widget");
    ActivityProbe& probe = object.AddComponent<ActivityProbe>();
};

struct ShowCase {
    const char* name;
    bool startActive;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*apply)(GameObject&);
    bool activeAfter;
    int writes;  // activity changes seen by the object
};

class UiSetterShowTest : public UiSetterUtilsTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(UiSetterShowTest, WritesTheActivityOnlyWhenItDiffers) {
    object.SetActive(GetParam().startActive);
    // Read after the starting state is set, so callbacks caused by the preparation are not counted
    // as writes of the setter.
    const int before = probe.enables + probe.disables;

    GetParam().apply(object);

    EXPECT_EQ(object.ActiveSelf(), GetParam().activeAfter);
    EXPECT_EQ(probe.enables + probe.disables - before, GetParam().writes);
}

// Rows that already have the requested state expect 0 writes, the others 1. The last four reach
// the object through its rectangle, image, label or button and must act on the whole object. The
// row name becomes the test name, so it has to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Setters, UiSetterShowTest,
    ::testing::Values(
        ShowCase{"SetShowTrueOnActive", true, [](GameObject& o) { UiSetterUtils::SetShow(o, true); }, true,
                 0},
        ShowCase{"SetShowFalseOnActive", true, [](GameObject& o) { UiSetterUtils::SetShow(o, false); }, false,
                 1},
        ShowCase{"SetShowTrueOnInactive", false, [](GameObject& o) { UiSetterUtils::SetShow(o, true); }, true,
                 1},
        ShowCase{"ShowOnActive", true, [](GameObject& o) { UiSetterUtils::Show(o); }, true, 0},
        ShowCase{"HideOnInactive", false, [](GameObject& o) { UiSetterUtils::Hide(o); }, false, 0},
        ShowCase{"HideOnActive", true, [](GameObject& o) { UiSetterUtils::Hide(o); }, false, 1},
        ShowCase{"ThroughItsRectangle", true,
                 [](GameObject& o) { UiSetterUtils::SetShow(*o.GetRectTransform(), false); }, false, 1},
        ShowCase{"ThroughItsImage", true,
                 [](GameObject& o) { UiSetterUtils::SetShow(o.AddComponent<engine::ui::Image>(), false); },
                 false, 1},
        ShowCase{"ThroughItsLabel", false,
                 [](GameObject& o) { UiSetterUtils::SetShow(o.AddComponent<engine::ui::Text>(), true); },
                 true, 1},
        ShowCase{"ThroughItsButton", true,
                 [](GameObject& o) {
                     // The button is added after the starting count was read. That does not
                     // disturb the result, since the probe counts only its own callbacks.
                     UiSetterUtils::SetShow(o.AddComponent<Script::Utils::Input::VardleButtonBase>(), true);
                 },
                 true, 0}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(UiSetterUtilsTest, ActivityIsTheObjectsOwnFlagNotItsVisibility) {
    GameObject& parent = GameObject::CreateUi("Parent");
    object.GetTransform().SetParent(&parent.GetTransform());
    parent.SetActive(false);
    // Taken after the parent is hidden, because hiding it can already reach the probe of the
    // child.
    const int before = probe.disables + probe.enables;

    UiSetterUtils::SetShow(object, true);  // already true; only the parent hides it

    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_FALSE(object.ActiveInHierarchy());
    EXPECT_EQ(probe.disables + probe.enables, before);
}

TEST_F(UiSetterUtilsTest, ImageAlphaIsComparedAsAByteAndKeepsTheColourAsBytes) {
    auto& image = object.AddComponent<engine::ui::Image>();
    // These channels do not all survive a trip through bytes: 0.5 would come back as 128 / 255. An
    // unchanged colour therefore proves that nothing was written.
    const Color opaque{0.5f, 0.2f, 0.1f, 1.f};
    image.SetColor(opaque);
    const int writes = image.Writes();

    UiSetterUtils::SetAlpha(image, 255);
    EXPECT_EQ(image.GetColor(), opaque) << "no write: the colour keeps its float channels";
    EXPECT_EQ(image.Writes(), writes);

    image.SetColor({0.5f, 0.2f, 0.1f, 0.5f});
    UiSetterUtils::SetAlpha(image, 255);
    // The alpha of 0.5 differs from 255 as a byte, so the colour is written, with all channels now
    // as bytes: 0.5 * 255 = 127.5 becomes 128, 0.2 gives 51 and 0.1 gives 25.5, rounded to 26.
    EXPECT_EQ(image.GetColor(), Color32(128, 51, 26, 255).ToColor());
    // One write comes from the direct SetColor above, the other from SetAlpha.
    EXPECT_EQ(image.Writes(), writes + 2);
}

TEST_F(UiSetterUtilsTest, ColoursAreWrittenOnlyWhenAChannelDiffers) {
    auto& image = object.AddComponent<engine::ui::Image>();
    auto& label = object.AddComponent<engine::ui::Text>();
    auto& mesh = object.AddComponent<engine::ui::TextMesh>();
    const Color32 red(255, 0, 0, 255);

    // The first pass writes and the second must not, so the same count of 1 is expected both
    // times.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        UiSetterUtils::SetColor(image, red);
        UiSetterUtils::SetColor(label, red);
        UiSetterUtils::SetColor(mesh, red);
        // The outer parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ(image.GetColor(), (Color{1.f, 0.f, 0.f, 1.f}));
        EXPECT_EQ(label.GetColor(), (Color{1.f, 0.f, 0.f, 1.f}));
        EXPECT_EQ(mesh.GetColor(), (Color{1.f, 0.f, 0.f, 1.f}));
        EXPECT_EQ(image.Writes(), 1) << "the second pass finds the colour already set";
        EXPECT_EQ(label.Writes(), 1);
        EXPECT_EQ(mesh.Writes(), 1);
    }

    // Only the alpha differs from the colour already set, which is enough for a write.
    UiSetterUtils::SetColor(image, Color32(255, 0, 0, 128));
    EXPECT_EQ(image.GetColor(), (Color{1.f, 0.f, 0.f, 128 / 255.f}));
    EXPECT_EQ(image.Writes(), 2);
}

// Numbers appear without grouping, so 1200 stays "1200", and markup is stored as it was given. The
// variants with and without the Unsafe suffix give the label its text in the same way.
TEST_F(UiSetterUtilsTest, LabelsTakeEveryTextAndNumbersAsDecimals) {
    auto& label = object.AddComponent<engine::ui::Text>();
    UiSetterUtils::SetText(label, -5);
    EXPECT_EQ(label.GetText(), "-5");
    UiSetterUtils::SetTextUnsafe(label, 1200);
    EXPECT_EQ(label.GetText(), "1200");
    UiSetterUtils::SetText(label, std::string("<color=red>Low</color>"));
    EXPECT_EQ(label.GetText(), "<color=red>Low</color>");
    UiSetterUtils::SetTextUnsafe(label, std::string(""));
    EXPECT_EQ(label.GetText(), "");

    auto& mesh = object.AddComponent<engine::ui::TextMesh>();
    UiSetterUtils::SetText(mesh, "Sgt. Miller");
    UiSetterUtils::SetText(mesh, "Sgt. Miller");
    EXPECT_EQ(mesh.GetText(), "Sgt. Miller");
    EXPECT_EQ(mesh.Writes(), 1) << "a world text is rebuilt only for a new text";
}

TEST_F(UiSetterUtilsTest, FillAndGroupAlphaAreWrittenOnlyWhenTheyDiffer) {
    auto& image = object.AddComponent<engine::ui::Image>();
    auto& group = object.AddComponent<engine::ui::CanvasGroup>();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        UiSetterUtils::SetFill(image, 0.3f);
        // The group's alpha is a float and is not rounded to a byte: 0.25 would otherwise read
        // back as 64 / 255, about 0.251.
        UiSetterUtils::SetAlpha(group, 0.25f);
        EXPECT_FLOAT_EQ(image.FillAmount(), 0.3f);
        EXPECT_FLOAT_EQ(group.Alpha(), 0.25f);
        EXPECT_EQ(image.Writes(), 1);
        EXPECT_EQ(group.AlphaWrites(), 1);
    }
    UiSetterUtils::SetFill(image, 0.4f);
    UiSetterUtils::SetAlpha(group, 0.f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.f);
    EXPECT_EQ(image.Writes(), 2);
    EXPECT_EQ(group.AlphaWrites(), 2);
}

TEST_F(UiSetterUtilsTest, EnableSwitchesTheImageComponentNotItsObject) {
    auto& image = object.AddComponent<engine::ui::Image>();
    UiSetterUtils::SetEnable(image, false);
    EXPECT_FALSE(image.Enabled());
    EXPECT_FALSE(image.IsActiveAndEnabled());
    EXPECT_TRUE(object.ActiveSelf()) << "the image component, not its object";
    UiSetterUtils::SetEnable(image, true);
    EXPECT_TRUE(image.IsActiveAndEnabled());
}

TEST_F(UiSetterUtilsTest, ASliderHearsOnlyAValueThatDiffers) {
    auto& slider = object.AddComponent<engine::ui::Slider>();
    int changes = 0;
    slider.OnValueChanged().AddListener([&changes](float) { ++changes; });
    // The first call moves the slider and notifies the listener; the second finds 0.75 already set
    // and stays silent.
    UiSetterUtils::SetSlider(slider, 0.75f);
    UiSetterUtils::SetSlider(slider, 0.75f);
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    EXPECT_EQ(changes, 1);
}

TEST_F(UiSetterUtilsTest, SiblingIndexReordersTheSiblings) {
    GameObject& list = GameObject::CreateUi("List");
    GameObject& a = GameObject::CreateUi("A", &list.GetTransform());
    GameObject& b = GameObject::CreateUi("B", &list.GetTransform());
    GameObject& c = GameObject::CreateUi("C", &list.GetTransform());

    // B is already at index 1, so this call leaves the order as it was.
    UiSetterUtils::SetSibIndex(b.GetTransform(), 1);
    EXPECT_EQ(list.GetTransform().GetChild(1), &b.GetTransform());

    // Moving C to the front pushes the others back by one, turning A, B, C into C, A, B.
    UiSetterUtils::SetSibIndex(c.GetTransform(), 0);
    EXPECT_EQ(list.GetTransform().GetChild(0), &c.GetTransform());
    EXPECT_EQ(list.GetTransform().GetChild(1), &a.GetTransform());
    EXPECT_EQ(list.GetTransform().GetChild(2), &b.GetTransform());
}

}  // namespace
