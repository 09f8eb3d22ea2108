/*
 * Hits the tutorial targets by calling HitObject directly, without any shooting, and watches what
 * the hits set off on the loaded map. The parameterized test runs sequences of hits against the
 * barrier and checks its state by controller flag, animator trigger count and physics ray. The
 * other tests follow the aim hint and its fader, the message box that depends on where the soldier
 * stands, and the hints' place over the HUD buttons. Every test gets its own freshly loaded map
 * from the fixture, so hits do not carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/BattleHud.h"
#include "game/foundation/LocalizationManager.h"
#include "game/tutorial/HitTargetsTutorialController.h"
#include "game/tutorial/HitableObjectTutorial.h"
#include "game/tutorial/ShowSolutionAimingButton.h"
#include "game/tutorial/TutorialBarrier.h"
#include "tests/game/tutorial/TutorialTestFixture.h"

// The targets, the barrier they open, the message zone in front of it and the aim hint, on the real
// tutorial map.
namespace tutorial_testing {
namespace {

using Script::Tutorial::HitableObjectTutorial;
using Script::Tutorial::HitTargetsTutorialController;

// The path must name an object that carries the component, because the result is dereferenced
// right after the expectation.
HitableObjectTutorial& Target(const char* path) {
    GameObject* object = GameObject::Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object->GetComponent<HitableObjectTutorial>();
}

engine::Animator& BarrierAnimator() {
    return *GameObject::Find(Script::Content::TutorialBarrierName)->GetComponent<engine::Animator>();
}

// Whether a ray along the passage north at waist height stops at the barrier.
bool BarrierBlocks() {
    engine::RaycastHit hit;
    // The ray starts at z = -3 and reaches z = 2, so the barrier has to stand within those five
    // units to be found.
    if (!engine::Physics::Raycast({0.f, 1.f, -3.f}, {0.f, 0.f, 1.f}, 5.f, hit)) {
        return false;
    }
    // A hit on some other collider counts as not blocked by the barrier, so the name is compared
    // and not just the fact of a hit.
    return hit.collider->GetGameObject().Name() == Script::Content::TutorialBarrierName;
}

// The hits are applied in the order listed and may repeat a target. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct HitsCase {
    const char* name;
    std::vector<const char*> hits;
    bool opens;
};

class TutorialTargetsTest : public TutorialMapTest, public ::testing::WithParamInterface<HitsCase> {};

TEST_P(TutorialTargetsTest, TheBarrierOpensOnceWhenBothTargetsAreHit) {
    const HitsCase& c = GetParam();
    HitTargetsTutorialController* controller = HitTargetsTutorialController::instance.Get();
    ASSERT_NE(controller, nullptr);
    // Shows that the ray finds the closed barrier first; otherwise the last ray check could pass
    // in the opening cases without anything having moved.
    ASSERT_TRUE(BarrierBlocks());
    for (const char* path : c.hits) {
        Target(path).HitObject();
        _runtime.StepFrames(1);
    }
    EXPECT_EQ(controller->Opened(), c.opens);
    // Counting the trigger catches a repeated opening that the flag would hide. In
    // LowerThenUpperAndMoreHits the second hit completes the pair, and the three hits after it
    // must leave the count at 1.
    EXPECT_EQ(BarrierAnimator().TriggerSetCount(HitTargetsTutorialController::OpenTrigger), c.opens ? 1 : 0);
    GameObject* zone = GameObject::Find(Script::Content::TutorialMessageTriggerName);
    // The lookup may find no zone or an inactive one, and either counts as gone.
    EXPECT_EQ(zone == nullptr || !zone->ActiveInHierarchy(), c.opens) << "the zone goes with the opening";

    // The opening clip lets the player through at its end; a closed barrier keeps blocking.
    _runtime.Advance(1.5);
    EXPECT_EQ(BarrierBlocks(), !c.opens);
    EXPECT_EQ(GameObject::Find(Script::Content::TutorialBarrierName)
                  ->GetComponent<Script::Tutorial::TutorialBarrier>()
                  ->IsOpen(),
              c.opens);
}

const char* const Upper = Script::Content::TutorialTargetUpperPath;
const char* const Lower = Script::Content::TutorialTargetLowerPath;

// Three hits on one target must not stand in for the missing other one, and the order of the two
// must not matter.
INSTANTIATE_TEST_SUITE_P(
    Hits, TutorialTargetsTest,
    ::testing::Values(HitsCase{"OnlyTheUpperOne", {Upper, Upper, Upper}, false},
                      HitsCase{"OnlyTheLowerOne", {Lower}, false},
                      HitsCase{"UpperThenLower", {Upper, Lower}, true},
                      HitsCase{"LowerThenUpperAndMoreHits", {Lower, Upper, Upper, Lower, Lower}, true}),
    [](const ::testing::TestParamInfo<HitsCase>& info) { return std::string(info.param.name); });

TEST_F(TutorialMapTest, EveryHitShakesTheTargetAndTheLowerOnePointsAtTheAimButton) {
    auto& aiming = *Script::Tutorial::ShowSolutionAimingButton::instance;
    const auto& button =
        *GameObject::Find(Script::Content::TutorialAimingHintButtonPath)->GetComponent<engine::ui::Image>();
    const auto& fader =
        *GameObject::Find(Script::Content::TutorialAimingHintFaderPath)->GetComponent<engine::ui::Image>();
    EXPECT_FALSE(button.Enabled());
    EXPECT_FALSE(fader.Enabled());

    // Two hits with no frame between them must still count as two triggers.
    Target(Upper).HitObject();
    Target(Upper).HitObject();
    EXPECT_EQ(Target(Upper).animator->TriggerSetCount(HitableObjectTutorial::HitTrigger), 2);
    EXPECT_FALSE(button.Enabled()) << "the upper target shows no hint";

    Target(Lower).HitObject();
    EXPECT_EQ(Target(Lower).animator->TriggerSetCount(HitableObjectTutorial::HitTrigger), 1);
    EXPECT_TRUE(button.Enabled());
    EXPECT_TRUE(fader.Enabled());
    EXPECT_EQ(aiming.GetComponent<engine::Animator>()->TriggerSetCount("ShowSolution"), 1);

    // A second hint within the fader's time starts its 2 s again.
    _runtime.Advance(1.5);
    Target(Lower).HitObject();
    _runtime.Advance(1.5);
    // Counted from the first lower hit, the fader would have ended at 2.0 s. The second hit at 1.5
    // s moves the end to 3.5 s, so it is still on here at 3.0 s and off at the next check, at 3.6
    // s.
    EXPECT_TRUE(fader.Enabled()) << "the first fader timer was replaced";
    _runtime.Advance(0.6);
    EXPECT_FALSE(fader.Enabled());
    EXPECT_TRUE(button.Enabled()) << "the button's highlight stays";
}

TEST_F(TutorialMapTest, TheMessageShowsWhileThePlayerStandsBeforeTheClosedBarrier) {
    const char* box = Script::Content::TutorialMessageBoxPath;
    // The trigger's position is one unit above the ground, while Teleport expects a point on the
    // ground.
    const Vector3 zone =
        GameObject::Find(Script::Content::TutorialMessageTriggerName)->GetTransform().Position() -
        Vector3{0.f, 1.f, 0.f};
    EXPECT_FALSE(GameObject::Find("TutorialCanvas")
                     ->GetTransform()
                     .Find("MessageBox")
                     ->GetGameObject()
                     .ActiveInHierarchy());

    Teleport(zone);
    // Reached through the canvas's transform, as in the hidden check above; the box path serves
    // only as the failure text.
    engine::GameObject& message =
        GameObject::Find("TutorialCanvas")->GetTransform().Find("MessageBox")->GetGameObject();
    EXPECT_TRUE(message.ActiveInHierarchy()) << box;
    EXPECT_EQ(
        message.GetTransform().Find("Text")->GetGameObject().GetComponent<engine::ui::Text>()->GetText(),
        Script::Utils::LocalizationManager::Localize("hit_all_targets"));

    Teleport(zone - Vector3{0.f, 0.f, 8.f});
    EXPECT_FALSE(message.ActiveInHierarchy()) << "leaving hides it";

    // The box has to be showing again before the targets are hit, or the final check would merely
    // repeat that leaving hides it.
    Teleport(zone);
    ASSERT_TRUE(message.ActiveInHierarchy());
    Target(Upper).HitObject();
    Target(Lower).HitObject();
    // No frame runs after the second hit, so the box must be hidden within the HitObject call
    // itself.
    EXPECT_FALSE(message.ActiveInHierarchy()) << "the opening barrier takes the zone and its box away";
}

}  // namespace
}  // namespace tutorial_testing

namespace tutorial_testing {
namespace {

// Pairs the path of a tutorial hint with the path of the HUD button it has to cover.
struct HintCase {
    const char* hint;
    const char* hudButton;
};

TEST_F(TutorialMapTest, TheHintsLieOverTheHudButtonsAndLetTheirPressesThrough) {
    engine::testing::UiDriver ui(_runtime.Get());
    const HintCase cases[] = {
        {Script::Content::TutorialAimingHintButtonPath, Script::Content::BattleHudPaths::AimButton},
        {Script::Content::TutorialReloadingHintPath, Script::Content::BattleHudPaths::ReloadButton}};
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.hint);
        // World rectangles are compared because the two elements are looked up by separate paths
        // and their local coordinates need not share a parent.
        const engine::Rect hint = ui.Find(c.hint).GetRectTransform()->WorldRect();
        const engine::Rect button = ui.Find(c.hudButton).GetRectTransform()->WorldRect();
        EXPECT_FLOAT_EQ(hint.x, button.x);
        EXPECT_FLOAT_EQ(hint.y, button.y);
        EXPECT_FLOAT_EQ(hint.width, button.width);
        EXPECT_FLOAT_EQ(hint.height, button.height);
    }
    // With the aim hint and its fader shown, the aim button still takes the press under them.
    Target(Lower).HitObject();
    ASSERT_TRUE(GameObject::Find(Script::Content::TutorialCanvasName)->ActiveInHierarchy());
    // Aiming must be off beforehand, so that the true value at the end can be put down to the
    // click.
    ASSERT_FALSE(Hub().IsAiming.Value());
    ASSERT_NO_THROW(ui.Click(Script::Content::BattleHudPaths::AimButton));
    _runtime.StepFrames(2);
    EXPECT_TRUE(Hub().IsAiming.Value());
}

}  // namespace
}  // namespace tutorial_testing
