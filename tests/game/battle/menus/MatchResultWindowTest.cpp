/*
 * Checks the window that announces the match result: nothing of it shows while the match is
 * undecided, and ShowMatchResult then reveals the matching half and starts the animation. The
 * shared fixture builds a scene with the battle menus alone, so the result is handed straight to
 * the window without a fight. The canvas, the two halves and the animator are checked separately,
 * since each has its own on or off state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "game/battle/hud/UiMatchResult.h"
#include "game/content/BattleMenus.h"
#include "game/foundation/LocalizationManager.h"
#include "tests/game/battle/menus/BattleMenusFixture.h"

namespace menus_testing {
namespace {

using Script::Enums::MatchResult;
using Script::Ui::Battle::UiMatchResult;
using Script::Utils::LocalizationManager;
namespace Content = Script::Content;

class MatchResultWindowTest : public BattleMenusTest {
  protected:
    engine::ui::Canvas& Canvas() { return ui.Get<engine::ui::Canvas>(Content::MatchResultRootName); }
    engine::Animator& Animation() { return ui.Get<engine::Animator>(Content::MatchResultRootName); }
};

TEST_F(MatchResultWindowTest, HiddenAndStillUntilTheMatchIsDecidedWithBothLabelsFilled) {
    LoadMenus();
    // The other test reaches the window through this static instance, so it has to be the
    // component of the loaded scene.
    EXPECT_EQ(UiMatchResult::instance.Get(), &ui.Get<UiMatchResult>(Content::MatchResultRootName));
    EXPECT_FALSE(Canvas().Enabled());
    EXPECT_FALSE(ui.IsActive(Content::MatchResultWinPath));
    EXPECT_FALSE(ui.IsActive(Content::MatchResultLosePath));
    EXPECT_FALSE(Animation().Enabled());
    EXPECT_EQ(ui.Text(Content::MatchResultWinLabelPath), LocalizationManager::Localize("win"));
    EXPECT_EQ(ui.Text(Content::MatchResultLoseLabelPath), LocalizationManager::Localize("lose"));
}

struct ResultCase {
    const char* name;
    MatchResult result;
    const char* shown;
    // The half that must stay off: the lose window for a win, and the other way round.
    const char* hidden;
};

class MatchResultShownTest : public MatchResultWindowTest,
                             public ::testing::WithParamInterface<ResultCase> {};

TEST_P(MatchResultShownTest, TheDecisionShowsItsOwnWindowAndPlaysTheAnimationFromItsStart) {
    const ResultCase& c = GetParam();
    LoadMenus();
    // An animator that ran while hidden would have moved off 0 during these frames and would fail
    // the time check below.
    runtime.StepFrames(30);
    UiMatchResult::instance->ShowMatchResult(c.result);

    // No frame is stepped before these checks, so the window has to appear within the call itself.
    EXPECT_TRUE(Canvas().Enabled());
    EXPECT_TRUE(ui.IsActive(c.shown));
    EXPECT_FALSE(ui.IsActive(c.hidden));
    ASSERT_TRUE(Animation().Enabled());
    EXPECT_TRUE(Animation().IsInState(Content::MatchResultShowState));
    EXPECT_FLOAT_EQ(Animation().CurrentStateTime(), 0.f) << "the animation stood still until now";
    runtime.StepFrames(6);
    EXPECT_GT(Animation().CurrentStateTime(), 0.f) << "and plays once shown";
}

INSTANTIATE_TEST_SUITE_P(Results, MatchResultShownTest,
                         ::testing::Values(ResultCase{"Win", MatchResult::Win, Content::MatchResultWinPath,
                                                      Content::MatchResultLosePath},
                                           ResultCase{"Lose", MatchResult::Lose, Content::MatchResultLosePath,
                                                      Content::MatchResultWinPath}),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace menus_testing
