/*
 * Checks how the passive HUD widgets behave from the moment they wake until their object is
 * destroyed. Helpers build a small widget tree, a test activates it or steps frames, then reads
 * back text, alpha, fill amount and active state. The flag panel takes its scores from the current
 * battle record, so those tests make a ScopedBattle before calling SetValues. The flag panel and
 * the connection panel also publish themselves through a static instance, which stays set while
 * they are hidden and is empty once Destroy has taken effect.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/hud/Fadeout.h"
#include "game/battle/hud/NameToUiBattle.h"
#include "game/battle/hud/TimerCaptureFlagPanelLocator.h"
#include "game/battle/hud/UiAimingMask.h"
#include "game/battle/hud/UiConnectionToBackEnd.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/UiExtensions.h"
#include "game/profile/ProfileProvider.h"
#include "tests/game/battle/RosterTestFixture.h"

// The passive displays of the battle HUD, each on objects of its own: the flag-capture panel, the
// aiming overlays, the fading cover, the player's name and the backend-connection panel.
namespace {

using engine::GameObject;
using Script::Enums::MatchMode;
using Script::Enums::Team;
using Script::Enums::WeaponAimingType;
using Script::Ui::UiConnectionToBackEnd;
using Script::Ui::Battle::Fadeout;
using Script::Ui::Battle::NameToUiBattle;
using Script::Ui::Battle::Hud::TimerCaptureFlagPanelLocator;
using Script::Ui::Battle::Hud::UiAimingMask;
using soldier_testing::ScopedBattle;

class BattleHudDisplaysTest : public roster_testing::RosterTest {
  protected:
    engine::ui::Text& Label(GameObject& parent, const char* name) {
        return GameObject::CreateUi(name, &parent.GetTransform()).AddComponent<engine::ui::Text>();
    }
    engine::ui::Image& Picture(GameObject& parent, const char* name) {
        return GameObject::CreateUi(name, &parent.GetTransform()).AddComponent<engine::ui::Image>();
    }

    // A panel with every widget, the flag icons shown, so that hiding them shows.
    TimerCaptureFlagPanelLocator& FlagPanel() {
        GameObject& panel = GameObject::CreateUi("CaptureFlagPanel");
        // The object is already active, so the locator wakes inside AddComponent, before its
        // widgets are assigned, and hides the panel there.
        auto& locator = panel.AddComponent<TimerCaptureFlagPanelLocator>();
        locator.timer = Label(panel, "Timer");
        locator.teamAScore = Label(panel, "TeamAScore");
        locator.teamBScore = Label(panel, "TeamBScore");
        locator.teamABar = Picture(panel, "TeamABar");
        locator.teamBBar = Picture(panel, "TeamBBar");
        locator.teamAFlag = Picture(panel, "TeamAFlag");
        locator.teamBFlag = Picture(panel, "TeamBFlag");
        return locator;
    }

    // Adds the points one call at a time, since AddScore counts a single point. The team scored
    // for last is left holding the flag, so the order of Score calls matters.
    static void Score(ScopedBattle& battle, Team team, int points) {
        for (int i = 0; i < points; ++i) {
            battle.Record().TeamFlagScore.AddScore(team);
        }
    }
};

TEST_F(BattleHudDisplaysTest, ConvertTeamToPlayerASwapsTheTeamsForAPlayerOnB) {
    struct Case {
        Team team;
        Team player;
        Team expected;
    };
    // For a player on A the team comes back as it is. For a player on B or without a team, A
    // becomes B and everything else listed becomes A, so None for a player on B gives A.
    const Case cases[] = {
        {Team::A, Team::A, Team::A},    {Team::B, Team::A, Team::B},    {Team::None, Team::A, Team::None},
        {Team::A, Team::B, Team::B},    {Team::B, Team::B, Team::A},    {Team::None, Team::B, Team::A},
        {Team::A, Team::None, Team::B}, {Team::B, Team::None, Team::A},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerCaptureFlagPanelLocator::ConvertTeamToPlayerA(c.team, c.player), c.expected)
            << static_cast<int>(c.team) << " for a player on " << static_cast<int>(c.player);
    }
}

TEST_F(BattleHudDisplaysTest, ThePanelShowsOnlyInFlagCaptureAndIsHiddenUntilTold) {
    TimerCaptureFlagPanelLocator& panel = FlagPanel();
    EXPECT_EQ(TimerCaptureFlagPanelLocator::instance.Get(), &panel);
    EXPECT_FALSE(panel.GetGameObject().ActiveSelf()) << "hidden when it wakes";

    // Flag capture comes back before each other mode, so each hide starts from a panel that is
    // shown and a SetShow that did nothing would fail.
    for (const MatchMode mode :
         {MatchMode::CaptureFlagTeam, MatchMode::DeathMatch, MatchMode::CaptureFlagTeam, MatchMode::TeamMatch,
          MatchMode::CaptureFlagTeam, MatchMode::CapturePointsTeam, MatchMode::CaptureFlagTeam,
          MatchMode::Tutorial}) {
        panel.SetShow(mode);
        EXPECT_EQ(panel.GetGameObject().ActiveSelf(), mode == MatchMode::CaptureFlagTeam)
            << static_cast<int>(mode);
    }
    EXPECT_EQ(TimerCaptureFlagPanelLocator::instance.Get(), &panel) << "hiding keeps the instance";
    engine::Objects::Destroy(panel.GetGameObject());
    // The destruction has taken effect after a frame, and with it the static instance must be
    // empty.
    Frames();
    EXPECT_FALSE(TimerCaptureFlagPanelLocator::instance);
}

// One player side and the score texts it should see. The scores themselves are the same in each
// case, so just the assignment of teams to widgets varies.
struct FlagSide {
    const char* name;
    Team player;
    // Expected in the "A" widgets (the player's side) and the "B" widgets.
    const char* ownScore;
    const char* otherScore;
};

// Test names stay the same from build to build.
void PrintTo(const FlagSide& side, std::ostream* out) {
    *out << side.name;
}

class FlagPanelSideTest : public BattleHudDisplaysTest, public ::testing::WithParamInterface<FlagSide> {};

// Team B has 30 points and holds the flag, team A has 12.
TEST_P(FlagPanelSideTest, TheAWidgetsShowThePlayersOwnSide) {
    const FlagSide& side = GetParam();
    ScopedBattle battle(MatchMode::CaptureFlagTeam, side.player);
    // The order counts: B scores last and so holds the flag, which the icon checks below rely on.
    Score(battle, Team::A, 12);
    Score(battle, Team::B, 30);
    TimerCaptureFlagPanelLocator& panel = FlagPanel();
    panel.SetShow(MatchMode::CaptureFlagTeam);
    panel.SetValues(125);

    EXPECT_EQ(panel.timer->GetText(), Script::Utils::UiExtensions::SecondsToString(125u));
    EXPECT_EQ(panel.teamAScore->GetText(), side.ownScore);
    EXPECT_EQ(panel.teamBScore->GetText(), side.otherScore);
    // A player without a team is treated like one on B, so the test is for "not A" and not for "is
    // B".
    const bool playerOnB = side.player != Team::A;
    // A bar fills towards the points needed to win, 150 here: 30 points fill 0.2 of it and 12
    // points fill 0.08.
    const float b = 30.f / 150.f;
    const float a = 12.f / 150.f;
    EXPECT_FLOAT_EQ(panel.teamABar->FillAmount(), playerOnB ? b : a);
    EXPECT_FLOAT_EQ(panel.teamBBar->FillAmount(), playerOnB ? a : b);
    EXPECT_EQ(panel.teamAFlag->GetGameObject().ActiveSelf(), playerOnB) << "B holds the flag";
    EXPECT_EQ(panel.teamBFlag->GetGameObject().ActiveSelf(), !playerOnB);

    // The flag dropped: no icon.
    battle.Record().TeamFlagScore.LoseFlag();
    // The scores are unchanged, so this second update differs from the first in the clock and in
    // the missing flag holder.
    panel.SetValues(124);
    EXPECT_FALSE(panel.teamAFlag->GetGameObject().ActiveSelf());
    EXPECT_FALSE(panel.teamBFlag->GetGameObject().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Sides, FlagPanelSideTest,
                         ::testing::Values(FlagSide{"PlayerOnB", Team::B, "30", "12"},
                                           FlagSide{"PlayerOnA", Team::A, "12", "30"},
                                           // Without a team the player's side counts as B.
                                           FlagSide{"PlayerWithoutTeam", Team::None, "30", "12"}),
                         [](const ::testing::TestParamInfo<FlagSide>& info) {
                             // The case name becomes the last part of the test name, as in
                             // Sides/FlagPanelSideTest.TheAWidgetsShowThePlayersOwnSide/PlayerOnA.
                             return std::string(info.param.name);
                         });

TEST_F(BattleHudDisplaysTest, BeforeAnyPointBothSidesShowZero) {
    ScopedBattle battle(MatchMode::CaptureFlagTeam, Team::B);
    TimerCaptureFlagPanelLocator& panel = FlagPanel();
    // No score was added, so the panel has to cope with a record that has no points for either
    // side and no team with the flag.
    panel.SetValues(300);
    EXPECT_EQ(panel.teamAScore->GetText(), "0");
    EXPECT_EQ(panel.teamBScore->GetText(), "0");
    EXPECT_EQ(panel.teamABar->FillAmount(), 0.f);
    EXPECT_EQ(panel.teamBBar->FillAmount(), 0.f);
    EXPECT_FALSE(panel.teamAFlag->GetGameObject().ActiveSelf());
    EXPECT_FALSE(panel.teamBFlag->GetGameObject().ActiveSelf());
}

TEST_F(BattleHudDisplaysTest, TheAimingOverlayShowsTheMaskOfTheTypeAndWritesOnlyChanges) {
    GameObject& object = GameObject::CreateUi("AimingMask");
    // The object stays inactive while the mask gets its two groups, so that waking it on
    // activation finds them assigned and can clear them.
    object.SetActive(false);
    auto& mask = object.AddComponent<UiAimingMask>();
    auto& plain =
        GameObject::CreateUi("Default", &object.GetTransform()).AddComponent<engine::ui::CanvasGroup>();
    auto& scope =
        GameObject::CreateUi("Sniper", &object.GetTransform()).AddComponent<engine::ui::CanvasGroup>();
    mask.Default = plain;
    mask.Sniper = scope;
    object.SetActive(true);
    EXPECT_EQ(UiAimingMask::instance.Get(), &mask);
    EXPECT_EQ(plain.Alpha(), 0.f) << "cleared when it wakes";
    EXPECT_EQ(scope.Alpha(), 0.f);

    struct Step {
        bool enable;
        WeaponAimingType type;
        float plain;
        float scope;
    };
    // The steps run on one mask, each starting from the state the last one left. Going from
    // Default to Sniper must also hide Default, the type 9 has no overlay and must hide both, and
    // Sniper is shown again so that the final disable has something to clear.
    const Step steps[] = {
        {true, WeaponAimingType::Default, 1.f, 0.f},        {true, WeaponAimingType::Sniper, 0.f, 1.f},
        {true, static_cast<WeaponAimingType>(9), 0.f, 0.f}, {true, WeaponAimingType::Sniper, 0.f, 1.f},
        {false, WeaponAimingType::Default, 0.f, 0.f},
    };
    for (const Step& step : steps) {
        if (step.enable) {
            mask.EnableMask(step.type);
        } else {
            mask.DisableAllMask();
        }
        EXPECT_EQ(plain.Alpha(), step.plain) << static_cast<int>(step.type);
        EXPECT_EQ(scope.Alpha(), step.scope) << static_cast<int>(step.type);
    }

    // Both alphas are 0 after the last step. Disabling again and choosing a type without an
    // overlay ask for 0 once more, so the write counters must not move.
    const int plainWrites = plain.AlphaWrites();
    const int scopeWrites = scope.AlphaWrites();
    mask.DisableAllMask();
    mask.EnableMask(static_cast<WeaponAimingType>(9));
    EXPECT_EQ(plain.AlphaWrites(), plainWrites) << "an unchanged alpha is not written";
    EXPECT_EQ(scope.AlphaWrites(), scopeWrites);
}

TEST_F(BattleHudDisplaysTest, TheCoverStaysOpaqueForOneAndAHalfSecondsThenFadesAndGoes) {
    GameObject& cover = GameObject::CreateUi("Fadeout");
    cover.SetActive(false);
    auto& group = cover.AddComponent<engine::ui::CanvasGroup>();
    // A start value other than 1 makes it visible that waking sets the alpha.
    group.SetAlpha(0.3f);
    auto& fadeout = cover.AddComponent<Fadeout>();
    fadeout.canvasGroup = group;
    cover.SetActive(true);
    EXPECT_EQ(group.Alpha(), 1.f) << "opaque when it wakes";

    // These references turn false when their objects are destroyed, whereas the plain references
    // group and fadeout would dangle. The loop therefore checks alive again after the frame,
    // before it touches either component.
    const engine::Ref<GameObject> alive(cover);
    const engine::Ref<Fadeout> component(fadeout);
    bool sawFading = false;
    int frames = 0;
    // The limit of 600 frames ends the loop if the cover does not go, and the check of alive below
    // then reports it.
    while (alive && frames < 600) {
        Frames();
        ++frames;
        if (!alive) {
            break;
        }
        const float elapsed = component->Elapsed();
        ASSERT_LT(elapsed, Fadeout::CancelFadeOut) << "still there at " << elapsed;
        if (elapsed <= Fadeout::StartFadeOut) {
            ASSERT_EQ(group.Alpha(), 1.f) << "at " << elapsed;
        } else {
            // The alpha equals the seconds left until CancelFadeOut, so with 0.25 seconds to go it
            // is 0.25.
            ASSERT_NEAR(group.Alpha(), Fadeout::CancelFadeOut - elapsed, 1e-5f) << "at " << elapsed;
            sawFading = true;
        }
    }
    // Without this the test could pass with a cover that stayed opaque and then vanished.
    EXPECT_TRUE(sawFading);
    EXPECT_FALSE(alive) << "the cover removes its object";
    // The component is gone, so the lifetime is worked out from the frames stepped. Removal
    // happens on a frame boundary, hence the tolerance of one frame plus a little rounding.
    const float seconds = static_cast<float>(frames) * engine::Time::DeltaTime();
    EXPECT_NEAR(seconds, Fadeout::CancelFadeOut, engine::Time::DeltaTime() + 1e-4f);
}

TEST_F(BattleHudDisplaysTest, TheNameLabelShowsThePlayersNameWhenItWakes) {
    // The name has to be stored before the object is activated, because the label takes it on
    // waking. The placeholder text shows that it was replaced.
    Script::Utils::ProjectPrefsV2::Player::SetName(std::string("Sergeant Pepper"));
    GameObject& object = GameObject::CreateUi("PlayerName");
    object.SetActive(false);
    auto& label = object.AddComponent<engine::ui::Text>();
    label.SetText("placeholder");
    object.AddComponent<NameToUiBattle>();
    object.SetActive(true);
    EXPECT_EQ(label.GetText(), "Sergeant Pepper");
}

TEST_F(BattleHudDisplaysTest, TheConnectionPanelIsHiddenUntilTheProfileLayerShowsIt) {
    GameObject& object = GameObject::CreateUi("ConnectionToBackEnd");
    auto& panel = object.AddComponent<UiConnectionToBackEnd>();
    EXPECT_EQ(UiConnectionToBackEnd::instance.Get(), &panel);
    EXPECT_FALSE(object.ActiveSelf()) << "hidden when it wakes";
    // A fatal check, because the next lines call through this hook, which the panel filled in when
    // it woke.
    ASSERT_TRUE(Script::Profile::ProfileProvider::ShowBattleConnectionPanel);

    Script::Profile::ProfileProvider::ShowBattleConnectionPanel();
    EXPECT_TRUE(object.ActiveSelf());
    Script::Profile::ProfileProvider::ShowBattleConnectionPanel();
    EXPECT_TRUE(object.ActiveSelf()) << "it stays shown";

    engine::Objects::Destroy(object);
    Frames();
    EXPECT_FALSE(UiConnectionToBackEnd::instance);
    EXPECT_FALSE(Script::Profile::ProfileProvider::ShowBattleConnectionPanel)
        << "a later report reaches no panel that is gone";
    // With no instance left this call has nothing to show and must simply return.
    UiConnectionToBackEnd::ShowInstance();
}

}  // namespace
