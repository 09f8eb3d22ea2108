/*
 * Plays fights through ProfileProvider against a running backend process and compares three views
 * of the outcome: the battle object, the server's database and the local preferences. The fixture
 * signs in and creates a character, then a test starts a fight, which puts the server's id into
 * the battle, and reports its end. The database is read directly, so a credit is proved apart from
 * what the answer claimed. A report earns only if the battle carries the issued id when EndFight
 * is called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/rules/StandInSigner.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/ProfileProvider.h"
#include "tests/game/profile/BackendDatabase.h"
#include "tests/game/profile/BackendTestFixture.h"
#include "tests/support/BackendProcess.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Database;
using Script::Data::BattleInfo;
using Script::Enums::MatchResultShow;
using Script::Profile::BackendRepository;
using Script::Profile::ProfileProvider;
using Script::Profile::Dto::FightLuckyType;
using Script::Utils::ProjectPrefsV2;
using test_support::BackendProcess;

// What the server holds of the player, read from its database.
struct Standing {
    int soft = 0;
    int experience = 0;
    int totalBattles = 0;
    int winStreak = 0;
};

// Fight reports of a signed-in player with a character, through ProfileProvider and the real
// game-backend (its minimum fight time off, so that a battle of milliseconds earns).
class ProfileFightsBackendTest : public BackendTest {
  protected:
    // The constructor runs before SetUp, so the process is already up when SetUp takes the API key
    // from it.
    ProfileFightsBackendTest() { _backend.Start(); }

    void SetUp() override {
        BackendTest::SetUp();
        Script::Profile::BackendSettings::SetApiKey(_backend.ApiKey());
        // Has to come before the first provider call, because the options are for an instance
        // still to be made. An hour is far longer than a test here runs.
        BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
        // A fatal failure in SetUp skips the test body, so the tests can count on a loaded profile
        // and a character id.
        ASSERT_TRUE(Await(Provider().GetProfile(true)));
        AwaitDone(Provider().CreateCharacter(Script::Enums::Fraction::Usa));
        ASSERT_FALSE(ProjectPrefsV2::Character::Id().empty());
    }

    std::string BaseAddress() override { return _backend.BaseUrl(); }

    static ProfileProvider& Provider() { return ProfileProvider::Instance(); }

    // Makes a new battle on each call, so the cases of a loop share no coins, result mode or
    // server id.
    static std::shared_ptr<BattleInfo> PlayedBattle() {
        auto battle = std::make_shared<BattleInfo>(Script::Enums::MatchMode::TeamMatch,
                                                   Script::Enums::PlayersCount::EightXEight);
        battle->SetPlayerTeam(Script::Enums::Team::A);
        battle->SetPlayerFrags(3);
        battle->SetPlayerDamage(2500.7f);
        return battle;
    }

    // Takes the newest profile row as the player, which holds while a test signs in just one. The
    // figures are queried anew on each call, so a result taken before a report can be compared
    // with one taken after it. std::stoi throws on text that is no number, so an unreadable figure
    // cannot pass as 0.
    Standing ServerStanding() const {
        Database database(_backend.DatabasePath());
        const std::string profile = "(SELECT max(id) FROM profile)";
        return Standing{
            .soft = std::stoi(
                database.Value("SELECT value FROM wallet WHERE type = 1 AND profile_id = " + profile)),
            .experience = std::stoi(database.Value("SELECT experience FROM profile WHERE id = " + profile)),
            .totalBattles =
                std::stoi(database.Value("SELECT total_battles FROM profile WHERE id = " + profile)),
            .winStreak = std::stoi(database.Value("SELECT win_streak FROM profile WHERE id = " + profile)),
        };
    }

    static Standing MirrorStanding() {
        return Standing{.soft = ProjectPrefsV2::Wallet::SoftCurrency(),
                        .experience = ProjectPrefsV2::Player::Experience(),
                        .totalBattles = ProjectPrefsV2::Player::TotalBattles(),
                        .winStreak = ProjectPrefsV2::Player::WinStreakCount()};
    }

    // Compares field by field, so that a failure names the figure on which the two sides differ.
    static void ExpectSame(const Standing& mirror, const Standing& server) {
        EXPECT_EQ(mirror.soft, server.soft);
        EXPECT_EQ(mirror.experience, server.experience);
        EXPECT_EQ(mirror.totalBattles, server.totalBattles);
        EXPECT_EQ(mirror.winStreak, server.winStreak);
    }

    // A null column comes back as the text NULL, which lets a test tell an unset ended_at or bonus
    // from a stored one. The row is found by the battle's own id, so this also works for a battle
    // that never got a server id. The column goes into the query as written and must be a column
    // name or SQL expression.
    std::string FightColumn(const std::string& column, const BattleInfo& battle) const {
        Database database(_backend.DatabasePath());
        return database.Value("SELECT coalesce(" + column + ", 'NULL') FROM fight WHERE client_id = '" +
                              battle.Id() + "'");
    }

    BackendProcess _backend;
};

// How the end report's proof is made.
enum class Proof {
    OfTheServerId,  // the start report's id, as the game plays it
    OfAnotherId,    // an id the server never issued for this fight
    None,           // the start report never reached the game: no server id, no proof
};

// The two flags are separate because a report can be answered without earning: the case with no
// proof expects answered true and credited false.
struct EndReportCase {
    const char* name;
    Proof proof;
    bool answered;  // the end report got an answer (the result is offered)
    bool credited;  // the fight counted on the server
};

TEST_F(ProfileFightsBackendTest, TheEndReportCountsOnlyWithTheProofOfTheIssuedFight) {
    const EndReportCase cases[] = {
        {"the proof of the server's id", Proof::OfTheServerId, true, true},
        {"a proof of another id is refused", Proof::OfAnotherId, false, false},
        {"no proof is answered but earns nothing", Proof::None, true, false},
    };
    // The cases run in turn on one profile, so totals carry over and each case measures against
    // its own reading taken just before the end report.
    for (const EndReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<BattleInfo> battle = PlayedBattle();
        if (c.proof != Proof::None) {
            AwaitDone(Provider().StartFight(battle));
            ASSERT_EQ(battle->ServerId().size(), 32u);
            EXPECT_EQ(FightColumn("server_id", *battle), battle->ServerId());
        }
        if (c.proof == Proof::OfAnotherId) {
            // As long as an issued id, so the refusal turns on the value and not on the length.
            battle->SetServerId(std::string(32, '7'));
        }
        const Standing before = ServerStanding();
        // Mirror and server must agree before the report; a difference found at the end of the
        // case then comes from EndFight.
        ExpectSame(MirrorStanding(), before);
        // Drops the lines of earlier cases, otherwise the message of the refused report would
        // still be found in the case after it.
        _log.Clear();

        AwaitDone(Provider().EndFight(true, battle));

        const Standing after = ServerStanding();
        EXPECT_EQ(battle->ShowResultMode(), c.answered ? MatchResultShow::NeedShow : MatchResultShow::None);
        EXPECT_EQ(_log.Contains("[ProfileProvider] [UpdateProfile] res is null"), !c.answered);
        if (c.credited) {
            EXPECT_GT(battle->Coins(), 0);
            EXPECT_EQ(after.soft, before.soft + battle->Coins());
            EXPECT_GT(after.experience, before.experience);
            EXPECT_EQ(after.totalBattles, before.totalBattles + 1);
            EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(), battle->Coins());
        } else {
            EXPECT_EQ(battle->Coins(), 0);
            EXPECT_EQ(after.soft, before.soft);
            EXPECT_EQ(after.experience, before.experience);
            EXPECT_EQ(after.totalBattles, before.totalBattles);
        }
        // A refused report leaves the fight open on the server; an answered one closes it.
        EXPECT_EQ(FightColumn("ended_at", *battle) != "NULL", c.answered);
        // Holds for the uncredited cases too: the mirror must not add coins that the server did
        // not grant.
        ExpectSame(MirrorStanding(), after);
    }
}

TEST_F(ProfileFightsBackendTest, ARefusedProofLeavesTheFightToTheRightOne) {
    const std::shared_ptr<BattleInfo> battle = PlayedBattle();
    AwaitDone(Provider().StartFight(battle));
    // Kept before it is overwritten, since the battle holds just one server id and the second
    // attempt needs the real one.
    const std::string serverId = battle->ServerId();
    battle->SetServerId(std::string(32, '7'));
    AwaitDone(Provider().EndFight(true, battle));
    ASSERT_EQ(battle->ShowResultMode(), MatchResultShow::None);

    const Standing before = ServerStanding();
    battle->SetServerId(serverId);
    AwaitDone(Provider().EndFight(true, battle));
    EXPECT_GT(battle->Coins(), 0);
    EXPECT_EQ(ServerStanding().soft, before.soft + battle->Coins());
    ExpectSame(MirrorStanding(), ServerStanding());
}

TEST_F(ProfileFightsBackendTest, AReplayedEndReportCreditsOnce) {
    const std::shared_ptr<BattleInfo> battle = PlayedBattle();
    AwaitDone(Provider().StartFight(battle));
    const Standing before = ServerStanding();
    AwaitDone(Provider().EndFight(true, battle));
    const int coins = battle->Coins();
    ASSERT_GT(coins, 0);
    // Experience and win streak are compared with this reading because the test cannot work out
    // their gain, while the money is known from the battle's coins.
    const Standing once = ServerStanding();

    // The same battle reported again, as a resend after a lost answer would: the stored result, with
    // the wallet as it stands.
    AwaitDone(Provider().EndFight(true, battle));
    EXPECT_EQ(battle->Coins(), coins);
    const Standing twice = ServerStanding();
    EXPECT_EQ(twice.soft, before.soft + coins);
    EXPECT_EQ(twice.totalBattles, before.totalBattles + 1);
    EXPECT_EQ(twice.experience, once.experience);
    EXPECT_EQ(twice.winStreak, once.winStreak);
    ExpectSame(MirrorStanding(), twice);
    Database database(_backend.DatabasePath());
    // The resend must find the existing row by the client's id and not add a second fight.
    EXPECT_EQ(database.Value("SELECT count(*) FROM fight WHERE client_id = '" + battle->Id() + "'"), "1");
}

TEST_F(ProfileFightsBackendTest, TheBonusIsGrantedOnceAndShownWithTheFightCoins) {
    const std::shared_ptr<BattleInfo> battle = PlayedBattle();
    AwaitDone(Provider().StartFight(battle));
    AwaitDone(Provider().EndFight(true, battle));
    // Read before any bonus claim, as the expected sums below are built on the coins of the fight
    // alone.
    const int fightCoins = battle->Coins();
    ASSERT_GT(fightCoins, 0);
    const Standing ended = ServerStanding();

    // The ad card pays only against the ad network's confirmation of the video.
    EXPECT_FALSE(Await(Provider().EndFightBonusV2(battle, FightLuckyType::Ad, true)));
    EXPECT_FALSE(Await(
        Provider().EndFightBonusV2(battle, FightLuckyType::Ad, true,
                                   backend::rules::StandInSigner::SignAdReward("another", "reward-x"))));
    EXPECT_EQ(ServerStanding().soft, ended.soft);
    EXPECT_EQ(FightColumn("bonus", *battle), "NULL") << "a refused claim uses up no card";

    // With it, the ad card always wins the fight's coins once more.
    const std::string confirmation =
        backend::rules::StandInSigner::SignAdReward(_backend.SdkSecret(), "reward-" + battle->Id());
    EXPECT_TRUE(Await(Provider().EndFightBonusV2(battle, FightLuckyType::Ad, true, confirmation)));
    const Standing bonused = ServerStanding();
    EXPECT_EQ(bonused.soft, ended.soft + fightCoins);
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), bonused.soft);
    // The last delta covers fight and bonus together, while the server's balance rose by the bonus
    // alone since the fight ended. With 40 fight coins, the balance goes up by 40 here and the
    // delta reads 80.
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta(), 2 * fightCoins);

    // Asked again for the same battle: the stored draw, nothing granted.
    EXPECT_TRUE(Await(Provider().EndFightBonusV2(battle, FightLuckyType::Ad, true, confirmation)));
    EXPECT_EQ(ServerStanding().soft, bonused.soft);
    ExpectSame(MirrorStanding(), ServerStanding());
    EXPECT_NE(FightColumn("bonus", *battle), "NULL");
}

}  // namespace
