/*
 * Checks the damage numbers that rise from a hit and fade out on the battle screen.
 * UiShowDamageValue keeps its labels as a ring: each hit shown takes the label at the current
 * index and moves the index on, wrapping at the end. A label is placed at the projected hit point
 * and then animated frame by frame until it is transparent. The first tests drive ShowDamage
 * directly on a small ring, with a fixed screen size and camera so that positions can be
 * calculated. The last ones go through CharacterHealth and the real battle controls.
 */
#include "game/battle/hud/UiShowDamageValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Time.h"
#include "engine/testing/LogCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/battle/character/CharacterHealth.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using engine::Color32;
using engine::ui::Text;
using Script::Characters::CharacterHealth;
using Script::Ui::Battle::Hud::UiShowDamageValue;
using soldier_testing::SoldierTest;

constexpr Color32 Normal{250, 250, 200, 255};
constexpr Color32 Critical{255, 0, 0, 255};

class UiShowDamageValueTest : public SoldierTest {
  protected:
    UiShowDamageValueTest() {
        engine::Screen::SetResolution(1920, 1080);
        engine::GameObject& object = engine::GameObject::Create("Camera");
        // The numbers are projected through the camera with this tag; the test that removes the
        // tag gets an error and no number.
        object.SetTag("MainCamera");
        // Points with x = 0 and y = 2 in front of the camera lie on its axis, so they project to
        // the middle of the screen.
        object.GetTransform().SetPosition({0.f, 2.f, -5.f});
        camera = &object.AddComponent<engine::Camera>();
    }

    // A screen-space canvas with a ring of `labels` damage numbers.
    UiShowDamageValue& Numbers(int labels) {
        engine::GameObject& canvas = engine::GameObject::CreateUi("Hud");
        canvas.AddComponent<engine::ui::Canvas>();
        engine::GameObject& holder = engine::GameObject::CreateUi("DamageValues", &canvas.GetTransform());
        for (int i = 0; i < labels; ++i) {
            engine::GameObject& label =
                engine::GameObject::CreateUi("Label" + std::to_string(i), &holder.GetTransform());
            // A marker text: finding it later proves that a label was never written to.
            label.AddComponent<Text>().SetText("unused");
            // A label switched off in the layout is still a slot.
            label.SetActive(i != 1);
        }
        // Added only after the labels exist, as tests read Labels() right away without stepping a
        // frame.
        auto& numbers = holder.AddComponent<UiShowDamageValue>();
        numbers.normalColor = Normal;
        numbers.criticalColor = Critical;
        return numbers;
    }

    static Text& Label(UiShowDamageValue& numbers, int index) {
        // The checked access throws on an index outside the ring. A negative index becomes a huge
        // unsigned one and throws as well.
        return *numbers.Labels().at(static_cast<std::size_t>(index));
    }
    static Color32 Colour(const Text& label) { return Color32::FromColor(label.GetColor()); }
    static engine::Vector3 Place(const Text& label) { return label.GetTransform().Position(); }

    engine::Camera* camera = nullptr;
};

TEST_F(UiShowDamageValueTest, EveryLabelOfTheRingStartsTransparent) {
    UiShowDamageValue& numbers = Numbers(3);
    EXPECT_EQ(UiShowDamageValue::instance.Get(), &numbers);
    ASSERT_EQ(numbers.Labels().size(), 3u);
    // Includes label 1, whose object was switched off, so an inactive label is prepared like the
    // others.
    for (Text* label : numbers.Labels()) {
        EXPECT_EQ(label->GetColor().a, 0.f) << label->GetGameObject().Name();
    }
}

TEST_F(UiShowDamageValueTest, AHitShowsItsAmountInItsColourAtTheHitsScreenPoint) {
    struct Case {
        int amount;
        bool critical;
        engine::Vector3 point;
        Color32 colour;
    };
    const Case cases[] = {
        {25, false, {0.f, 2.f, 5.f}, Normal},
        {38, true, {1.5f, 3.f, 10.f}, Critical},
        {0, false, {-2.f, 0.f, 4.f}, Normal},
    };
    UiShowDamageValue& numbers = Numbers(3);
    // Three hits on three labels: hit i lands on label i, so no label is reused here.
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        numbers.ShowDamage(c.point, c.amount, c.critical);
        const Text& label = Label(numbers, i);
        EXPECT_EQ(label.GetText(), "-" + std::to_string(c.amount)) << i;
        EXPECT_EQ(Colour(label), c.colour) << i;
        const engine::Vector3 screen = camera->WorldToScreenPoint(c.point);
        EXPECT_NEAR(Place(label).x, screen.x, 1e-3f) << i;
        EXPECT_NEAR(Place(label).y, screen.y, 1e-3f) << i;
        // Only x and y come from the projected point; z is held at 0 so that the label stays in
        // the plane of the canvas.
        EXPECT_EQ(Place(label).z, 0.f) << i;
        EXPECT_TRUE(numbers.IsAnimating(i));
    }
    // The first hit lies on the camera axis, so it has to be at half of 1920 by 1080.
    EXPECT_EQ(Place(Label(numbers, 0)).x, 960.f);
    EXPECT_EQ(Place(Label(numbers, 0)).y, 540.f);
}

TEST_F(UiShowDamageValueTest, MoreHitsThanLabelsCutOffTheOldestNumber) {
    UiShowDamageValue& numbers = Numbers(3);
    numbers.ShowDamage({0.f, 2.f, 5.f}, 10, false);
    numbers.ShowDamage({0.f, 2.f, 5.f}, 20, false);
    numbers.ShowDamage({0.f, 2.f, 5.f}, 30, false);
    // The third hit used the last label, so the index is back at 0 and the next hit takes the
    // oldest number.
    EXPECT_EQ(numbers.CurrentIndex(), 0);
    Frames(20);
    // Kept as the measure of 20 frames of fading, to compare with the reused label after its own
    // 20 frames.
    const Color32 faded = Colour(Label(numbers, 0));
    ASSERT_LT(faded.a, 255);

    // A different point, amount and colour, so anything left over from the first number would
    // show.
    numbers.ShowDamage({2.f, 2.f, 5.f}, 40, true);
    EXPECT_EQ(numbers.CurrentIndex(), 1);
    EXPECT_EQ(Label(numbers, 0).GetText(), "-40");
    EXPECT_EQ(Colour(Label(numbers, 0)), Critical) << "the reused label starts afresh";
    EXPECT_NEAR(Place(Label(numbers, 0)).x, camera->WorldToScreenPoint({2.f, 2.f, 5.f}).x, 1e-3f);
    EXPECT_EQ(Label(numbers, 1).GetText(), "-20");
    EXPECT_EQ(Label(numbers, 2).GetText(), "-30");

    // The cut-off number's animation ended: the new one fades at one pace with the others, not twice.
    Frames(20);
    EXPECT_EQ(Colour(Label(numbers, 0)).a, faded.a);
}

TEST_F(UiShowDamageValueTest, ANumberRisesAndFadesUntilItIsTransparentThenStays) {
    UiShowDamageValue& numbers = Numbers(2);
    numbers.ShowDamage({0.f, 2.f, 5.f}, 25, false);
    const Text& label = Label(numbers, 0);

    // One frame runs first, so that the height and alpha to compare with come from an animation
    // already under way.
    Frames(1);
    const float y1 = Place(label).y;
    const float alpha1 = label.GetColor().a;
    Frames(30);
    const float dt = engine::Time::DeltaTime();
    // The rise is the speed times the elapsed time, summed over 30 frames. Using a single delta
    // relies on the stepped runtime giving frames of equal length.
    EXPECT_NEAR(Place(label).y - y1, 30.f * UiShowDamageValue::RiseSpeed * dt, 1e-2f);
    EXPECT_EQ(Place(label).x, 960.f);
    EXPECT_LT(label.GetColor().a, alpha1);
    // Above this threshold the fade is still running, which the next check confirms.
    EXPECT_GT(label.GetColor().a, UiShowDamageValue::FadedAlpha);
    EXPECT_TRUE(numbers.IsAnimating(0));

    // The frame limit turns a fade that never ends into a failure instead of an endless loop.
    ASSERT_TRUE(runtime.RunUntil([&] { return !numbers.IsAnimating(0); }, 2000)) << "the fade must end";
    // Exactly 0 and not just below FadedAlpha: once the fade is done, no faint remainder may stay
    // visible.
    EXPECT_EQ(label.GetColor().a, 0.f);
    const engine::Vector3 ended = Place(label);
    Frames(10);
    EXPECT_EQ(Place(label), ended);
    EXPECT_EQ(label.GetColor().a, 0.f);
}

// Frames that move the alpha by less than one 8-bit unit (a stopped clock, very short frames) still
// lower it by one, so a number never hangs on the screen.
TEST_F(UiShowDamageValueTest, TheFadeEndsEvenWhenFramesBarelyMoveTheClock) {
    for (const float timeScale : {0.f, 1e-6f}) {
        engine::Time::SetTimeScale(timeScale);
        UiShowDamageValue& numbers = Numbers(1);
        numbers.ShowDamage({0.f, 2.f, 5.f}, 25, false);
        const Text& label = Label(numbers, 0);
        ASSERT_EQ(Colour(label).a, 255) << timeScale;

        int frames = 0;
        int alpha = 255;
        // A fade from 255 that loses at least one unit per frame needs at most 255 frames. The
        // limit of 300 lets a slower one leave the loop and fail below.
        while (numbers.IsAnimating(0) && frames < 300) {
            Frames();
            ++frames;
            const int now = Colour(label).a;
            // The alpha must fall in every single frame. Staying level once would mean that
            // rounding to 8 bits had swallowed the step.
            ASSERT_LT(now, alpha) << "frame " << frames << " at time scale " << timeScale;
            alpha = now;
        }
        EXPECT_FALSE(numbers.IsAnimating(0)) << "the fade must end at time scale " << timeScale;
        EXPECT_LE(frames, 255) << timeScale;
        EXPECT_EQ(label.GetColor().a, 0.f) << timeScale;
        // Removes this ring before the next time scale builds its own, so the two never exist side
        // by side.
        engine::Objects::Destroy(numbers.GetGameObject());
        Frames();
    }
    // The time scale is global, so the normal speed is restored for later tests.
    engine::Time::SetTimeScale(1.f);
}

TEST_F(UiShowDamageValueTest, WithoutLabelsOrCameraNothingIsShownAndTheReasonIsLogged) {
    {
        UiShowDamageValue& numbers = Numbers(0);
        // Started after the ring is built, so only messages from ShowDamage are compared. The
        // inner block ends this capture before the second half begins.
        engine::testing::LogCapture log;
        numbers.ShowDamage({0.f, 2.f, 5.f}, 25, false);
        EXPECT_EQ(log.Texts(engine::LogLevel::Error),
                  std::vector<std::string>{"[UiShowDamageValue] No text labels for the damage numbers."});
    }
    // Without the tag the camera still exists but no longer counts as the main one.
    camera->GetGameObject().SetTag("Untagged");
    UiShowDamageValue& numbers = Numbers(2);
    engine::testing::LogCapture log;
    numbers.ShowDamage({0.f, 2.f, 5.f}, 25, false);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"[UiShowDamageValue] No main camera to place the damage number."});
    EXPECT_EQ(Label(numbers, 0).GetText(), "unused");
    // A hit that cannot be placed uses up no label: the text stays and the index does not move.
    EXPECT_EQ(numbers.CurrentIndex(), 0);
}

// A soldier whose health and armour are set, as the installer does.
class DamageNumbersOfHitsTest : public UiShowDamageValueTest {
  protected:
    CharacterHealth& Target(engine::Vector3 position) {
        engine::GameObject& soldier = Spawn(Script::Content::AiPlayerTemplate, position);
        auto& health = *soldier.GetComponent<CharacterHealth>();
        // Health and armour have to be set before TakeDamage is called, or the hit would have
        // nothing defined to work on.
        health.Initialize();
        return health;
    }
};

TEST_F(DamageNumbersOfHitsTest, EveryHitAppliedShowsItsDamageOnTheBattleHud) {
    // Builds the battle controls, which bring their own UiShowDamageValue; the ring from Numbers
    // is not used here.
    Controls();
    ASSERT_TRUE(UiShowDamageValue::instance);
    UiShowDamageValue& numbers = *UiShowDamageValue::instance;
    ASSERT_EQ(numbers.Labels().size(), static_cast<std::size_t>(Script::Content::DamageValueLabels));
    for (const Text* label : numbers.Labels()) {
        EXPECT_FALSE(label->RaycastTarget()) << "a number must not catch presses";
    }

    CharacterHealth& health = Target({0.f, 0.f, 5.f});
    const engine::Vector3 hit{0.f, 1.2f, 5.f};
    health.TakeDamage(20, hit, true, false, false, 0, false);
    // The label shows the damage after the critical factor, 20 x 1.5 = 30, and not the amount
    // passed in.
    EXPECT_EQ(Label(numbers, 0).GetText(), "-30") << "the critical amount";
    // Compared with the colours of the HUD's own component, since the constants of this test
    // belong to the hand-built ring.
    EXPECT_EQ(Colour(Label(numbers, 0)), numbers.criticalColor);
    EXPECT_NEAR(Place(Label(numbers, 0)).y, camera->WorldToScreenPoint(hit).y, 1e-3f);

    // Far more than the soldier can take, yet the number is the full amount and not what was left
    // of health and armour.
    health.TakeDamage(2000, hit, false, true, false, 0, false);
    EXPECT_EQ(Label(numbers, 1).GetText(), "-2000") << "the killing hit too";
    EXPECT_EQ(Colour(Label(numbers, 1)), numbers.normalColor);

    health.TakeDamage(50, hit, false, false, false, 0, false);
    // Two hits were shown, so the index is 2; a number for the third would have moved it on.
    EXPECT_EQ(numbers.CurrentIndex(), 2) << "a hit on the dead is ignored";
}

TEST_F(DamageNumbersOfHitsTest, WithoutTheHudAHitStillCounts) {
    CharacterHealth& health = Target({0.f, 0.f, 5.f});
    const int armour = health.CurrentArmor.Value();
    // No controls were created yet, so TakeDamage has to work without a HUD to report to.
    ASSERT_FALSE(UiShowDamageValue::instance);
    health.TakeDamage(20, {0.f, 1.2f, 5.f}, false, false, false, 0, false);
    // Armour takes the damage first, so the 20 points are visible there.
    EXPECT_EQ(health.CurrentArmor.Value(), armour - 20);

    // A HUD that is gone is not called either.
    engine::GameObject& controls = Controls();
    ASSERT_TRUE(UiShowDamageValue::instance);
    engine::Objects::Destroy(controls);
    // The destroyed controls are cleared away in this frame, after which the static instance reads
    // as empty and not as a pointer to a dead object.
    Frames();
    EXPECT_FALSE(UiShowDamageValue::instance);
    health.TakeDamage(20, {0.f, 1.2f, 5.f}, false, false, false, 0, false);
    // Both hits of 20 count, the one before the HUD existed and the one after it was gone.
    EXPECT_EQ(health.CurrentArmor.Value(), armour - 40);
}

}  // namespace
