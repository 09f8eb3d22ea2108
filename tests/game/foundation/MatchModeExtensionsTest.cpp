/*
 * Runs the match mode helpers against small tables of cases: which features a mode has, who counts
 * as friendly, how a mode is clamped, and what the battle menu shows. The helpers are called
 * without an object, so a test feeds them through shared process state: a text table registered as
 * a resource, and the battle record in GameState::CurrentBattleInfo. The fixture sets up the
 * texts, remembers the record and puts both back afterwards, while tests about friendliness swap
 * in a record of their own. Several tests also check the captured log, because a helper's answer
 * and its error line belong together.
 */
#include "game/foundation/MatchModeExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/GameState.h"
#include "game/foundation/LocalizationManager.h"

namespace Script::Utils {
namespace {

using engine::LogLevel;
using Enums::MatchMode;
using Enums::PlayersCount;
using Enums::SelectedBattleMode;
using Enums::Team;
using Managers::GameState;

// Every text differs from its key, so a result shows whether it went through the table. "1x1" has a
// translation on purpose: the button captions 1x1, 3x3 and 8x8 must not use it.
constexpr const char* LocalizationTable = R"({
    "rnd_desc": {"en": "Any mode"},
    "1_1_desc": {"en": "Duel"},
    "3_3_desc": {"en": "Three a side"},
    "8_8_desc": {"en": "Eight a side"},
    "deathmath_desc": {"en": "Everyone for himself"},
    "capture_flag_desc": {"en": "Carry the flag"},
    "random_battle": {"en": "Random battle"},
    "deathmatch": {"en": "Deathmatch"},
    "capture_flag": {"en": "Capture the flag"},
    "1x1": {"en": "One on one"}
})";

class MatchModeExtensionsTest : public ::testing::Test {
  protected:
    // The table is registered before the manager is reset, so whatever the manager loads from then
    // on finds these texts. The battle pointer is copied before a test can replace it, and the
    // copy keeps the old record alive.
    void SetUp() override {
        engine::Resources::RegisterText("Localization", LocalizationTable);
        LocalizationManager::ResetForTests();
        _savedBattle = GameState::CurrentBattleInfo;
    }

    // CurrentBattleInfo outlives the fixture, so a record left here would decide the friendliness
    // answers of later tests. The manager is reset while the table is still registered, which
    // mirrors the order in SetUp.
    void TearDown() override {
        GameState::CurrentBattleInfo = _savedBattle;
        LocalizationManager::ResetForTests();
        engine::Resources::UnregisterText("Localization");
    }

    // Puts a fresh record in place instead of changing the current one, so the object held by
    // _savedBattle keeps its values. The player count is the same for every mode, as the
    // friendliness cases vary only mode and teams.
    static void StartBattle(MatchMode mode, Team playerTeam) {
        GameState::CurrentBattleInfo = std::make_shared<Data::BattleInfo>(mode, PlayersCount::EightXEight);
        GameState::CurrentBattleInfo->SetPlayerTeam(playerTeam);
    }

    // Members are built before SetUp and destroyed after TearDown, so runtime and log capture span
    // both. The capture is declared second and therefore goes first.
    engine::testing::SteppedRuntime _runtime;
    engine::testing::LogCapture _log;
    // The record the process started with (put back after each test).
    std::shared_ptr<Data::BattleInfo> _savedBattle;
};

TEST_F(MatchModeExtensionsTest, FeatureTablesOfTheFiveModes) {
    struct Case {
        MatchMode mode;
        bool teammate;
        bool respawn;
        bool timer;
    };
    // The columns are teammate, respawn and timer. TeamMatch is the row that tells them apart: it
    // has teammates but neither respawn nor timer, so a helper answering for the wrong feature
    // fails there.
    const Case cases[] = {
        {MatchMode::DeathMatch, false, false, false},   {MatchMode::TeamMatch, true, false, false},
        {MatchMode::CaptureFlagTeam, true, true, true}, {MatchMode::CapturePointsTeam, true, true, true},
        {MatchMode::Tutorial, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Enums::ToString(c.mode));
        EXPECT_EQ(MatchModeExtensions::IsWithTeammate(c.mode), c.teammate);
        EXPECT_EQ(MatchModeExtensions::IsWithReSpawn(c.mode), c.respawn);
        EXPECT_EQ(MatchModeExtensions::IsWithMatchLengthTimer(c.mode), c.timer);
    }
    // Known modes must be answered without an error line, even when the answer is false.
    EXPECT_TRUE(_log.Texts(LogLevel::Error).empty());
}

TEST_F(MatchModeExtensionsTest, AValueThatIsNoModeIsLoggedAndAnsweredTrue) {
    for (const int value : {0, 6, -1}) {
        SCOPED_TRACE(value);
        // Without clearing, the second value would start with the lines of the first still in the
        // log.
        _log.Clear();
        const auto mode = static_cast<MatchMode>(value);

        EXPECT_TRUE(MatchModeExtensions::IsWithTeammate(mode));
        EXPECT_TRUE(MatchModeExtensions::IsWithReSpawn(mode));
        EXPECT_TRUE(MatchModeExtensions::IsWithMatchLengthTimer(mode));

        // The count is 3 because each of the three questions logs the same line once. For -1 the
        // text ends in "mode -1", so the raw number is printed.
        EXPECT_EQ(
            _log.Count(LogLevel::Error, "[MatchModeExtensions] Unknown match mode " + std::to_string(value)),
            3);
    }
}

TEST_F(MatchModeExtensionsTest, FriendlinessOfTwoTeams) {
    struct Case {
        std::optional<MatchMode> battle;  // none: no current battle
        Team a;
        Team b;
        bool friendly;
    };
    // In DeathMatch even equal teams are not friendly. In the other cases equality decides, and
    // None equals None. Without a battle the rule is plain equality too, so A with A is friendly
    // and A with None is not.
    const Case cases[] = {
        {MatchMode::DeathMatch, Team::A, Team::A, false},
        {MatchMode::DeathMatch, Team::None, Team::None, false},
        {MatchMode::TeamMatch, Team::A, Team::A, true},
        {MatchMode::TeamMatch, Team::A, Team::B, false},
        {MatchMode::CaptureFlagTeam, Team::None, Team::None, true},
        {MatchMode::Tutorial, Team::B, Team::B, true},
        {std::nullopt, Team::A, Team::A, true},
        {std::nullopt, Team::A, Team::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battle ? Enums::ToString(*c.battle) : "no battle");
        if (c.battle) {
            // The player's team is fixed at A because IsFriendly compares just its two arguments:
            // the Tutorial row asks about B and B and still expects true.
            StartBattle(*c.battle, Team::A);
        } else {
            GameState::CurrentBattleInfo = nullptr;
        }
        EXPECT_EQ(MatchModeExtensions::IsFriendly(c.a, c.b), c.friendly)
            << Enums::ToString(c.a) << " and " << Enums::ToString(c.b);
    }
}

TEST_F(MatchModeExtensionsTest, FriendlinessToThePlayer) {
    struct Case {
        std::optional<MatchMode> battle;
        Team playerTeam;
        Team team;
        bool friendly;
    };
    // With no battle the player counts as being in None, so None is friendly and A is not. In
    // those two rows playerTeam is used only for the failure message, as there is no record to
    // store it in.
    const Case cases[] = {
        {MatchMode::DeathMatch, Team::None, Team::None, false},
        {MatchMode::DeathMatch, Team::A, Team::A, false},
        {MatchMode::TeamMatch, Team::A, Team::A, true},
        {MatchMode::TeamMatch, Team::A, Team::B, false},
        {MatchMode::CaptureFlagTeam, Team::B, Team::B, true},
        {MatchMode::Tutorial, Team::None, Team::None, true},
        {std::nullopt, Team::None, Team::None, true},
        {std::nullopt, Team::None, Team::A, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battle ? Enums::ToString(*c.battle) : "no battle");
        if (c.battle) {
            StartBattle(*c.battle, c.playerTeam);
        } else {
            GameState::CurrentBattleInfo = nullptr;
        }
        EXPECT_EQ(MatchModeExtensions::IsFriendlyToPlayer(c.team), c.friendly)
            << "player in " << Enums::ToString(c.playerTeam) << ", asked about " << Enums::ToString(c.team);
    }
}

TEST_F(MatchModeExtensionsTest, TheProcessStartsWithATeamMatchRecord) {
    // The assertion ends the test on null, before the lines below dereference the pointer. The
    // record is the one SetUp copied, so the test depends on earlier tests having restored it.
    ASSERT_NE(_savedBattle, nullptr);
    EXPECT_EQ(_savedBattle->MatchMode(), MatchMode::TeamMatch);
    EXPECT_EQ(_savedBattle->PlayersCount(), PlayersCount::EightXEight);
    EXPECT_EQ(_savedBattle->PlayerTeam(), Team::None);
}

TEST_F(MatchModeExtensionsTest, ClampKeepsTheModesARandomDrawMayStartWith) {
    struct Case {
        int value;
        MatchMode clamped;
    };
    // The result stays within 1 to 3: -5 and 0 rise to DeathMatch, 2 is kept, and 4, 5 and 42 fall
    // to CaptureFlagTeam.
    const Case cases[] = {
        {-5, MatchMode::DeathMatch},     {0, MatchMode::DeathMatch},       {1, MatchMode::DeathMatch},
        {2, MatchMode::TeamMatch},       {3, MatchMode::CaptureFlagTeam},  {4, MatchMode::CaptureFlagTeam},
        {5, MatchMode::CaptureFlagTeam}, {42, MatchMode::CaptureFlagTeam},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchModeExtensions::ClampAllowedMatchMode(static_cast<MatchMode>(c.value)), c.clamped)
            << "value " << c.value;
    }
}

TEST_F(MatchModeExtensionsTest, NamesCaptionsAndPicturesOfTheBattleMenu) {
    struct Case {
        int value;
        const char* name;
        const char* caption;
        const char* sprite;
    };
    // Here 0 is a real choice, unlike in MatchMode. Values outside 0 to 5 give "-" for both texts
    // but share the picture of 0. Row 4 takes its name from the key deathmath_desc and its caption
    // from deathmatch, which are separate entries.
    const Case cases[] = {
        {0, "Any mode", "Random battle", "Random_Pre"},
        {1, "Duel", "1x1", "1x1_Pre"},
        {2, "Three a side", "3x3", "3x3_Pre"},
        {3, "Eight a side", "8x8", "8x8_Pre"},
        {4, "Everyone for himself", "Deathmatch", "Deathmatch_Pre"},
        {5, "Carry the flag", "Capture the flag", "CaptureFlag_Pre"},
        {6, "-", "-", "Random_Pre"},
        {-1, "-", "-", "Random_Pre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto mode = static_cast<SelectedBattleMode>(c.value);
        EXPECT_EQ(MatchModeExtensions::GetMatchModeLocalizedName(mode), c.name);
        EXPECT_EQ(MatchModeExtensions::GetMatchModeButtonLocalizedName(mode), c.caption);
        EXPECT_EQ(MatchModeExtensions::GetMatchModeSprite(mode), c.sprite);
    }
    EXPECT_TRUE(_log.Texts(LogLevel::Error).empty()) << "no key was missing and no value is an error";
}

// A value without a member prints as its number, which keeps traces and failure messages readable
// for values cast from int.
TEST_F(MatchModeExtensionsTest, EnumNamesPrintAsMembersOrAsNumbers) {
    EXPECT_EQ(Enums::ToString(MatchMode::CapturePointsTeam), "CapturePointsTeam");
    EXPECT_EQ(Enums::ToString(static_cast<MatchMode>(0)), "0");
    EXPECT_EQ(Enums::ToString(Enums::Fraction::Ussr), "Ussr");
    EXPECT_EQ(Enums::ToString(Enums::MatchResult::Lose), "Lose");
}

}  // namespace
}  // namespace Script::Utils
