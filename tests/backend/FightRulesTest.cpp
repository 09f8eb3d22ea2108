// The three reports of a battle: start, end and bonus.

#include <gtest/gtest.h>

#include "backend/rules/ApiError.h"
#include "backend/rules/Economy.h"
#include "backend/rules/StandInSigner.h"
#include "tests/backend/BackendTestKit.h"

namespace backend_tests {
namespace {

using backend::rules::Economy;
namespace ErrorCode = backend::rules::ErrorCode;
namespace StandInSigner = backend::rules::StandInSigner;

// Plays battles against a backend in this process and checks what each report charges, pays,
// stores or refuses. SetUp makes a player with one character, and Start and End post reports for
// that pair under its token. The usual path is a fresh fight id, a start, a step of the manual
// clock, then an end with the proof computed from the serverId in the start's answer. Balances,
// the profile and the leaderboard are read back to see what was stored. FightBonusTest adds the
// card draw, which needs a fight that has already ended and earned coins.
class FightRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _token = _backend.NewPlayer();
        // Needs the token from the line above, because the character is looked up as that player's
        // own.
        _character = _backend.CharacterId(_token);
    }

    // The character is fixed to the fixture's own, so a test that needs another one, or altered
    // equipment lines, builds the body with StartFightBody and posts it itself.
    Answer Start(const std::string& fightId, int32_t grenades = 0, int32_t aids = 0, int32_t armors = 0) {
        return _backend.Post("/api/fight/start", StartFightBody(fightId, _character, grenades, aids, armors),
                             _token);
    }
    // The hash is JSON rather than a string so that a test can pass either a proof or nullptr,
    // which is sent as a JSON null and stands for a client without a proof.
    Answer End(const std::string& fightId, const nlohmann::json& hash, bool isWin = true, int32_t frags = 3,
               int32_t damage = 2500) {
        return _backend.Post("/api/fight/end", EndFightBody(fightId, _character, hash, isWin, frags, damage),
                             _token);
    }

    // The 10 is the shortest battle in seconds that may earn anything, so a test that expects
    // coins has to advance the clock at least that far between Start and End. Each test gets a new
    // fixture, hence its own database, clock and player.
    InProcessBackend _backend{10};
    std::string _token;
    std::string _character;
};

// Every equipment line claims a price of 1, so a server that believed the request would take only
// a few coins. The expected charge comes from the Economy table instead, for one item of each of
// the kinds 1, 2 and 3.
TEST_F(FightRulesTest, TheStartChargesTheServersPricesNotTheClients) {
    const int32_t before = _backend.Soft(_token);
    auto body = StartFightBody(NewFightId(), _character, 1, 1, 1);
    for (auto& line : body["equipment"]) {
        line["price"] = 1;
    }
    const Answer answer = _backend.Post("/api/fight/start", body, _token);
    ASSERT_TRUE(answer.Ok()) << answer.json.dump();
    const int32_t cost =
        *Economy::FightItemPrice(1) + *Economy::FightItemPrice(2) + *Economy::FightItemPrice(3);
    EXPECT_EQ(Answer::Balance(answer.Data().at("wallet"), 1), before - cost);
    EXPECT_EQ(answer.Data().at("wallet").size(), 3u);
    const std::string serverId = answer.Data().at("serverId");
    // The server's id must be 32 lower-case hexadecimal characters; upper-case digits would fail
    // the search below.
    EXPECT_EQ(serverId.size(), 32u);
    EXPECT_EQ(serverId.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// A client that lost the first answer repeats the request with the same fight id. The second
// answer must carry the same serverId, or the proof would no longer match, and the same balance,
// which shows that the grenade was paid for once.
TEST_F(FightRulesTest, AResentStartAnswersTheSameServerIdWithoutASecondCharge) {
    const std::string fightId = NewFightId();
    const Answer first = Start(fightId, 1, 0, 0);
    const Answer again = Start(fightId, 1, 0, 0);
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(first.Data().at("serverId"), again.Data().at("serverId"));
    EXPECT_EQ(again.Data().at("id"), fightId);
    EXPECT_EQ(Answer::Balance(again.Data().at("wallet"), 1), Answer::Balance(first.Data().at("wallet"), 1));
}

TEST_F(FightRulesTest, BadStartsAreRefusedAndChargeNothing) {
    struct Case {
        const char* why;
        nlohmann::json body;
        int code;
    };
    // Each body below differs from an acceptable one in a single respect, so a refusal can be put
    // down to that respect alone. The duplicate and unknown kinds keep quantity 0, which means the
    // kinds are checked even when nothing is bought.
    auto overMaximum = StartFightBody(NewFightId(), _character, 2, 0, 0);  // grenade maximum is 1
    auto twoGrenadeLines = StartFightBody(NewFightId(), _character);
    twoGrenadeLines["equipment"][1]["type"] = 3;
    auto unknownType = StartFightBody(NewFightId(), _character);
    unknownType["equipment"][0]["type"] = 7;
    auto negative = StartFightBody(NewFightId(), _character, -1, 0, 0);
    const Case cases[] = {
        {"quantity above the maximum", overMaximum, 400},
        {"a kind twice", twoGrenadeLines, 400},
        {"an unknown kind", unknownType, 400},
        {"a negative quantity", negative, 400},
        {"a short battle id", StartFightBody("abc", _character), 400},
        {"a battle id that is not hex", StartFightBody(std::string(32, 'z'), _character), 400},
        {"another player's character", StartFightBody(NewFightId(), std::string(32, 'a')), 403},
    };
    // Read once before all the cases and compared once after them, so a charge by any of the
    // refused starts would show up in the final balance.
    const int32_t before = _backend.Soft(_token);
    for (const Case& c : cases) {
        EXPECT_EQ(_backend.Post("/api/fight/start", c.body, _token).Code(), c.code) << c.why;
    }
    EXPECT_EQ(_backend.Soft(_token), before);
}

TEST_F(FightRulesTest, TheTutorialBattleStartsWithoutACharacter) {
    // Imports the player directly instead of using NewPlayer, which would also create a character.
    // The empty character id in the start below is therefore the true state of this account.
    const std::string newcomer =
        _backend.Call("POST", "/api/auth/import", NewPlayerImport().dump(), {}, {}).Data().at("token");
    const Answer answer =
        _backend.Post("/api/fight/start", StartFightBody(NewFightId(), "", 1, 1, 1), newcomer);
    EXPECT_TRUE(answer.Ok()) << answer.json.dump();
}

// Four frags and 1000 damage give the expected sums, with the damage part rounded down by integer
// division. The player has no earlier battles, so the running totals in the answer equal what this
// single fight earned.
TEST_F(FightRulesTest, TheEndCreditsCoinsAndExperienceOnce) {
    const std::string fightId = NewFightId();
    const Answer started = Start(fightId);
    _backend.Clock().Advance(60);
    const Answer ended = End(fightId, ProofOf(started.Data().at("serverId")), true, 4, 1000);
    ASSERT_TRUE(ended.Ok()) << ended.json.dump();
    const auto& data = ended.Data();
    const int32_t coins = Economy::WinCoins + 4 * Economy::CoinsPerFrag + 1000 / Economy::DamagePerCoin;
    const int32_t experience = Economy::WinExperience + 4 * Economy::ExperiencePerFrag;
    EXPECT_EQ(data.at("coins"), coins);
    EXPECT_EQ(data.at("exp"), experience) << "exp is the new total";
    EXPECT_EQ(data.at("totalBattles"), 1);
    EXPECT_EQ(data.at("winStreakCount"), 1);
    EXPECT_EQ(data.at("level"), Economy::LevelOf(experience));
    EXPECT_EQ(data.at("levelProgress"), Economy::LevelProgressPercent(experience));
    EXPECT_EQ(data.at("wallet").size(), 3u);
    const int32_t balance = Answer::Balance(data.at("wallet"), 1);

    // The same end sent again must repeat the first answer, including its coins, while the balance
    // and the battle count stay as they were. A client can therefore retry without knowing whether
    // the first attempt arrived.
    const Answer resent = End(fightId, ProofOf(started.Data().at("serverId")), true, 4, 1000);
    ASSERT_TRUE(resent.Ok());
    EXPECT_EQ(resent.Data().at("coins"), coins);
    EXPECT_EQ(resent.Data().at("exp"), experience);
    EXPECT_EQ(Answer::Balance(resent.Data().at("wallet"), 1), balance);
    EXPECT_EQ(_backend.Profile(_token).at("player").at("totalBattles"), 1);
}

TEST_F(FightRulesTest, TheEndChecksTheFightAndItsProof) {
    const std::string fightId = NewFightId();
    const Answer started = Start(fightId);
    const std::string proof = ProofOf(started.Data().at("serverId"));
    _backend.Clock().Advance(60);

    std::string wrongProof = proof;
    // Swaps the first character for one that is certain to differ: a '0' becomes '1' and anything
    // else becomes '0'. The length and alphabet stay valid, so only the comparison with the right
    // proof can reject it.
    wrongProof[0] = wrongProof[0] == '0' ? '1' : '0';
    EXPECT_EQ(End(fightId, wrongProof).Code(), 400);
    EXPECT_EQ(End(fightId, started.Data().at("serverId")).Code(), 400) << "the id itself is no proof";
    EXPECT_EQ(End(NewFightId(), proof).Code(), 404) << "a proof for a fight never started";
    // Here the proof is right but the character is not this player's, which is answered with 403
    // instead of the 400 given for a bad proof.
    EXPECT_EQ(
        _backend.Post("/api/fight/end", EndFightBody(fightId, std::string(32, 'b'), proof), _token).Code(),
        403);
    EXPECT_EQ(_backend.Profile(_token).at("player").at("totalBattles"), 0);
    // Has to come after the refusals: it shows that none of them closed the fight, and the count
    // of 0 above is only meaningful before this end succeeds.
    EXPECT_TRUE(End(fightId, proof).Ok()) << "the refusals left the fight open";
}

// Both ends of the time window are covered. Too early is a success that pays 0 and does not count
// as a battle, while too late is an error, 410, even with a valid proof.
TEST_F(FightRulesTest, AFightEndedTooSoonEarnsNothingAndTooLateIsExpired) {
    const std::string quick = NewFightId();
    const Answer quickStart = Start(quick);
    _backend.Clock().Advance(3);  // the minimum is 10 s
    const Answer quickEnd = End(quick, ProofOf(quickStart.Data().at("serverId")));
    ASSERT_TRUE(quickEnd.Ok());
    EXPECT_EQ(quickEnd.Data().at("coins"), 0);
    EXPECT_EQ(quickEnd.Data().at("totalBattles"), 0);

    const std::string slow = NewFightId();
    const Answer slowStart = Start(slow);
    // One second past the limit, the smallest step that must count as expired.
    _backend.Clock().Advance(Economy::FightExpirySeconds + 1);
    EXPECT_EQ(End(slow, ProofOf(slowStart.Data().at("serverId"))).Code(), 410);
}

TEST_F(FightRulesTest, AnEndWithoutAProofEarnsNothingButSucceeds) {
    // The start report failed, so the client has no server id and sends no hash.
    const std::string fightId = NewFightId();
    // This fight id was never started, yet the end succeeds because it claims nothing. The same
    // situation with a proof attached is answered with 404 in TheEndChecksTheFightAndItsProof.
    const Answer answer = End(fightId, nullptr);
    ASSERT_TRUE(answer.Ok()) << answer.json.dump();
    EXPECT_EQ(answer.Data().at("coins"), 0);
    EXPECT_EQ(answer.Data().at("totalBattles"), 0);
    EXPECT_TRUE(End(fightId, nullptr).Ok()) << "and so does its resend";

    // A start the server did see but whose answer was lost: the end has no proof either.
    const std::string lost = NewFightId();
    ASSERT_TRUE(Start(lost).Ok());
    _backend.Clock().Advance(60);
    // The fight is known to the server and 60 seconds old, so the missing proof is the only reason
    // left for paying 0 coins.
    const Answer unproven = End(lost, nullptr);
    ASSERT_TRUE(unproven.Ok());
    EXPECT_EQ(unproven.Data().at("coins"), 0);
}

TEST_F(FightRulesTest, FragsAndDamageAreCappedByModeAndSize) {
    const std::string fightId = NewFightId();
    const Answer started = Start(fightId);
    _backend.Clock().Advance(60);
    // The figures are far beyond any real battle but still fit a 32-bit integer, whose maximum is
    // 2147483647. The report is accepted and its values are cut down, not refused.
    const Answer answer = End(fightId, ProofOf(started.Data().at("serverId")), true, 100000, 2000000000);
    ASSERT_TRUE(answer.Ok());
    EXPECT_LE(answer.Data().at("coins").get<int32_t>(), Economy::MaxCoinsPerFight);
    const auto boards = _backend.Get("/api/leaderboard", _token).Data().at("items");
    // The leaderboard shows the score that was really credited, as text, hence the to_string. This
    // database has a single player, so the first position is theirs; board 0 holds frags and board
    // 1 damage.
    EXPECT_EQ(boards[0].at("positions")[0].at("value"), std::to_string(Economy::MaxFrags(2, 3)));
    EXPECT_EQ(boards[1].at("positions")[0].at("value"), std::to_string(Economy::MaxDamage(2, 3)));
}

// Forty well-paid wins, 30 seconds apart, span 20 minutes of clock time. The sum has to equal the
// daily cap exactly, so the fight that crosses it is paid only the remainder and later ones
// succeed with 0 coins.
TEST_F(FightRulesTest, CoinsFromFightsAreCappedPerDay) {
    int32_t total = 0;
    for (int i = 0; i < 40; ++i) {
        const std::string fightId = NewFightId();
        const Answer started = Start(fightId);
        _backend.Clock().Advance(30);
        const Answer ended = End(fightId, ProofOf(started.Data().at("serverId")), true, 50, 100000);
        ASSERT_TRUE(ended.Ok());
        total += ended.Data().at("coins").get<int32_t>();
    }
    EXPECT_EQ(total, Economy::MaxCoinsPerDay);
}

TEST_F(FightRulesTest, ALostBattleBreaksTheStreak) {
    _backend.Clock().Advance(1);
    // Declared outside the loop so that the answer to the final, lost battle is still there to
    // check: two wins followed by a loss must bring the streak back to 0.
    Answer last;
    for (const bool win : {true, true, false}) {
        const std::string fightId = NewFightId();
        const Answer started = Start(fightId);
        _backend.Clock().Advance(30);
        last = End(fightId, ProofOf(started.Data().at("serverId")), win);
    }
    EXPECT_EQ(last.Data().at("winStreakCount"), 0);
    const auto player = _backend.Profile(_token).at("player");
    EXPECT_EQ(player.at("playerWins"), 2);
    EXPECT_EQ(player.at("playerLoses"), 1);
}

TEST_F(FightRulesTest, ALevelUpGrantsATalentPoint) {
    bool levelledUp = false;
    // Repeats wins of 20 frags until an end reports the level-up, so the test does not depend on
    // how much experience level 2 takes. The wallet is then compared with exactly one level's
    // grant, which means the player started without talent points.
    while (!levelledUp) {
        const std::string fightId = NewFightId();
        const Answer started = Start(fightId);
        _backend.Clock().Advance(30);
        const Answer ended = End(fightId, ProofOf(started.Data().at("serverId")), true, 20, 0);
        levelledUp = ended.Data().at("isLevelUp").get<bool>();
        if (levelledUp) {
            EXPECT_EQ(ended.Data().at("level"), 2);
            EXPECT_EQ(Answer::Balance(ended.Data().at("wallet"), 2), Economy::TalentPointsPerLevel);
        }
    }
}

// Ten seconds count as one full minute of play: the expected scores are one whole minute's
// allowance and not a sixth of it. The limit depends on when the server saw the start, which the
// end report cannot influence.
TEST_F(FightRulesTest, FragsAndDamageAreCappedByTheTimeSinceTheStart) {
    const std::string fightId = NewFightId();
    const Answer started = Start(fightId);
    _backend.Clock().Advance(10);  // the minimum: a battle within its first minute
    auto body =
        EndFightBody(fightId, _character, ProofOf(started.Data().at("serverId")), true, 100000, 2000000000);
    // Raising the player count lifts the limit by battle size, leaving the time limit as the one
    // that decides the result.
    body["playersCount"] = 16;  // the largest battle, which the end report alone cannot prove
    ASSERT_TRUE(_backend.Post("/api/fight/end", body, _token).Ok());
    const auto boards = _backend.Get("/api/leaderboard", _token).Data().at("items");
    EXPECT_EQ(boards[0].at("positions")[0].at("value"), std::to_string(Economy::MaxFragsPerMinute));
    EXPECT_EQ(boards[1].at("positions")[0].at("value"), std::to_string(Economy::MaxDamagePerMinute));
}

// A script starts as many fights as it is let, waits the minimum and ends them all.
TEST_F(FightRulesTest, AScriptFarmingFightsIsBoundedInStartsOpenFightsAndEarnings) {
    // The allowed number of starts per minute is derived from the shortest battle, so the argument
    // has to match the 10 seconds given to the fixture's backend.
    const int32_t perMinute = *Economy::MaxFightStartsPerMinute(10);
    std::vector<std::pair<std::string, std::string>> open;  // client id, proof
    int refused = 0;
    for (int minute = 0; minute < 4; ++minute) {
        // Three tries more than a minute allows, so at least three are refused in each of the four
        // rounds, 12 in all. More are refused once the number of open fights reaches its own
        // limit.
        for (int i = 0; i < perMinute + 3; ++i) {
            const std::string fightId = NewFightId();
            const Answer started = Start(fightId);
            if (started.Ok()) {
                open.emplace_back(fightId, ProofOf(started.Data().at("serverId")));
            } else {
                // Both limits, starts per minute and open fights, answer with the same code, so
                // the loop does not need to know which one was hit.
                EXPECT_EQ(started.Code(), 429) << started.json.dump();
                ++refused;
            }
        }
        // One second more than a minute, so that the starts of this round no longer count against
        // the next one.
        _backend.Clock().Advance(61);
    }
    EXPECT_EQ(open.size(), static_cast<std::size_t>(Economy::MaxOpenFights)) << "open fights are bounded";
    EXPECT_GE(refused, 4 * 3);

    // The rounds start at 0, 61, 122 and 183 seconds and the clock now reaches 254. Even the
    // youngest fight is 71 seconds old, well over the minimum, and the oldest is 4 * 61 + 10
    // seconds old.
    _backend.Clock().Advance(10);
    int32_t frags = 0;
    int32_t experience = 0;
    for (const auto& [fightId, proof] : open) {
        const Answer ended = End(fightId, proof, true, 100000, 2000000000);
        ASSERT_TRUE(ended.Ok()) << ended.json.dump();
        // Each end answers the player's running total, so this is overwritten and not added up;
        // after the loop it holds the total after the last fight.
        experience = ended.Data().at("exp");
    }
    const auto boards = _backend.Get("/api/leaderboard", _token).Data().at("items");
    frags = std::stoi(boards[0].at("positions")[0].at("value").get<std::string>());
    EXPECT_LE(frags, Economy::MaxScoreFragsPerDay);
    EXPECT_LE(experience, Economy::MaxExperiencePerDay);
    // Each fight earned no more than its own time allowed: at most 5 minutes had passed since any start.
    EXPECT_LE(frags,
              Economy::MaxOpenFights * Economy::MaxFragsPerMinute * Economy::PlayedMinutes(4 * 61 + 10));

    // Ended, they no longer count as open: the next minute starts again.
    EXPECT_TRUE(Start(NewFightId()).Ok());
}

TEST_F(FightRulesTest, ExperienceAndLeaderboardScoreAreCappedPerDay) {
    // Experience is checked as a gain over this starting value, while the leaderboard scores
    // further down are compared as they stand.
    const int32_t before = _backend.Profile(_token).at("player").at("totalExperience");
    // Sixty fights of one minute each take an hour of clock time and report enough to run into
    // every daily cap. Ends beyond the caps must still succeed, as the ASSERT in the loop demands.
    for (int i = 0; i < 60; ++i) {
        const std::string fightId = NewFightId();
        const Answer started = Start(fightId);
        ASSERT_TRUE(started.Ok()) << started.json.dump();
        _backend.Clock().Advance(60);
        ASSERT_TRUE(End(fightId, ProofOf(started.Data().at("serverId")), true, 60, 100000).Ok());
    }
    const auto player = _backend.Profile(_token).at("player");
    EXPECT_EQ(player.at("totalExperience").get<int32_t>() - before, Economy::MaxExperiencePerDay);
    const auto boards = _backend.Get("/api/leaderboard", _token).Data().at("items");
    EXPECT_EQ(boards[0].at("positions")[0].at("value"), std::to_string(Economy::MaxScoreFragsPerDay));
    EXPECT_EQ(boards[1].at("positions")[0].at("value"), std::to_string(Economy::MaxScoreDamagePerDay));

    // The next day earns again.
    _backend.Clock().Advance(86400);
    const std::string fightId = NewFightId();
    const Answer started = Start(fightId);
    _backend.Clock().Advance(60);
    // A win without frags or damage earns the flat win experience and nothing else, so the
    // difference from the profile read before the day changed shows exactly whether the allowance
    // was renewed.
    const Answer next = End(fightId, ProofOf(started.Data().at("serverId")), true, 0, 0);
    EXPECT_EQ(next.Data().at("exp").get<int32_t>() - player.at("totalExperience").get<int32_t>(),
              Economy::WinExperience);
}

TEST_F(FightRulesTest, TheCoinTalentIsTheOneOfTheCharacterTheFightStartedWith) {
    // The first character gets coin talent level 2; a second character keeps level 1.
    while (Answer::Balance(_backend.Profile(_token).at("player").at("wallets"), 2) < 1) {
        // Plays wins until the wallet holds a talent point, since the talent bought below has to
        // be paid for with one.
        const std::string fightId = NewFightId();
        const Answer started = Start(fightId);
        _backend.Clock().Advance(60);
        ASSERT_TRUE(End(fightId, ProofOf(started.Data().at("serverId")), true, 60, 0).Ok());
    }
    ASSERT_TRUE(
        _backend
            .Post("/api/character/talents/buy", {{"talentId", "20002"}, {"characterId", _character}}, _token)
            .Ok());
    // The receipt is signed with the kit's own secret and for the same key that the body names;
    // type 1 is the soft currency.
    const Answer bought = _backend.Post(
        "/api/in-ap-purchase/apply",
        {{"key", "game_currency_silver_50k"},
         {"keyFront", "game_currency_silver_50k"},
         {"profitType", 2},
         {"type", 1},
         {"value", 50000},
         {"id", "req-talent"},
         {"receipt",
          backend::rules::StandInSigner::SignReceipt(SdkSecret, "txn-talent", "game_currency_silver_50k")}},
        _token);
    ASSERT_TRUE(bought.Ok()) << bought.json.dump();
    ASSERT_TRUE(_backend.Post("/api/character/create", {{"fraction", 1}}, _token).Ok());
    const std::string second = _backend.CharacterId(_token);
    // If the lookup still answered the first character, both cases below would start and end with
    // the same one and prove nothing.
    ASSERT_NE(second, _character);

    // The coins of the default end body, a win with 3 frags and 2500 damage, before any talent is
    // applied.
    const int32_t base = Economy::WinCoins + 3 * Economy::CoinsPerFrag + 2500 / Economy::DamagePerCoin;
    struct Case {
        std::string startedWith;
        std::string endNames;
        int32_t coins;
    };
    // Each case starts with one character and names the other at the end, so the amounts would
    // come out swapped if the end's character decided. They are exact only while the levelling
    // fights above leave room under the daily coin cap.
    const Case cases[] = {{second, _character, base},
                          {_character, second, Economy::ApplyCoinTalent(base, 2)}};
    for (const Case& c : cases) {
        const std::string fightId = NewFightId();
        const Answer started =
            _backend.Post("/api/fight/start", StartFightBody(fightId, c.startedWith), _token);
        ASSERT_TRUE(started.Ok()) << started.json.dump();
        _backend.Clock().Advance(60);
        const Answer ended =
            _backend.Post("/api/fight/end",
                          EndFightBody(fightId, c.endNames, ProofOf(started.Data().at("serverId"))), _token);
        ASSERT_TRUE(ended.Ok()) << ended.json.dump();
        EXPECT_EQ(ended.Data().at("coins"), c.coins) << "started with " << c.startedWith;
    }
}

// Inherits the player, the clock and the start and end helpers, and runs the same SetUp.
// GoogleTest does not repeat the base fixture's tests for a derived one.
class FightBonusTest : public FightRulesTest {
  protected:
    // An ended fight with coins to win.
    std::string EndedFight() {
        const std::string fightId = NewFightId();
        const Answer started = Start(fightId);
        _backend.Clock().Advance(60);
        const Answer ended = End(fightId, ProofOf(started.Data().at("serverId")));
        // Overwritten by each call, so it describes the latest fight only. A test with several
        // fights has to compare against it before ending the next one.
        _fightCoins = ended.Data().at("coins");
        return fightId;
    }
    // The isFree flag follows from the card type, where 1 is the free card. An empty token stands
    // for the fixture's player.
    Answer Bonus(const std::string& fightId, int luckyType, bool isAdShowed = false,
                 const std::string& confirmation = {}, const std::string& token = {}) {
        return _backend.Post("/api/fight/bonus",
                             {{"isFree", luckyType == 1},
                              {"id", fightId},
                              {"luckyType", luckyType},
                              {"isAdShowed", isAdShowed},
                              {"confirmation", confirmation}},
                             token.empty() ? _token : token);
    }
    // The ad card, with the ad network stand-in's confirmation of `rewardId`.
    Answer AdBonus(const std::string& fightId, const std::string& rewardId) {
        return Bonus(fightId, 3, true, StandInSigner::SignAdReward(SdkSecret, rewardId));
    }

    int32_t _fightCoins = 0;
};

TEST_F(FightBonusTest, OneCardPerFightAndAResendAnswersTheSameDraw) {
    for (const int type : {1, 2, 3}) {
        const std::string fightId = EndedFight();
        // Read after the fight has ended, so the battle's own coins are already in the balance and
        // only the card can change it.
        const int32_t before = _backend.Soft(_token);
        // The ad card gets a reward id built from the fight id, because a confirmation pays only
        // once.
        const Answer first = type == 3 ? AdBonus(fightId, "reward-" + fightId) : Bonus(fightId, type, true);
        ASSERT_TRUE(first.Ok()) << first.json.dump();
        const int32_t lucky = first.Data().at("luckyCoins");
        const int32_t price = type == 2 ? Economy::PaidCardPrice : 0;
        // The draw of the free and the paid card is not known in advance, so the balance is
        // checked against the luckyCoins in the answer. Card 2 also costs its price, and card 3
        // must win exactly the fight's coins.
        EXPECT_EQ(Answer::Balance(first.Data().at("wallet"), 1), before - price + lucky);
        if (type == 3) {
            EXPECT_TRUE(first.Data().at("isWin").get<bool>());
            EXPECT_EQ(lucky, _fightCoins);
        }
        // After card 1 this asks for the paid card, otherwise for the free one. The stored draw
        // has to win over the new choice: nothing is charged, nothing is drawn, and the balance
        // stays put.
        const Answer again = Bonus(fightId, type == 1 ? 2 : 1, true);  // even another card
        ASSERT_TRUE(again.Ok());
        EXPECT_EQ(again.Data().at("luckyCoins"), lucky);
        EXPECT_EQ(again.Data().at("isWin"), first.Data().at("isWin"));
        EXPECT_EQ(_backend.Soft(_token), before - price + lucky);
    }
}

TEST_F(FightBonusTest, BadBonusesAreRefused) {
    const std::string ended = EndedFight();
    const std::string open = NewFightId();
    ASSERT_TRUE(Start(open).Ok());
    EXPECT_EQ(Bonus(NewFightId(), 1).Code(), 404);
    // A fight that is still open answers 409, while an id the server has never seen answers 404 on
    // the line above.
    EXPECT_EQ(Bonus(open, 1).Code(), 409) << "before the end";
    EXPECT_EQ(Bonus(ended, 3, false).Code(), 400) << "the ad card without an ad";
    // The cards are numbered 1 to 3, so 0 and 9 probe both sides of the range.
    EXPECT_EQ(Bonus(ended, 0).Code(), 400);
    EXPECT_EQ(Bonus(ended, 9).Code(), 400);

    const std::string unrewarded = NewFightId();
    // Ending without a proof succeeds but pays nothing, which gives a finished fight that has no
    // coins to draw for.
    ASSERT_TRUE(End(unrewarded, nullptr).Ok());
    EXPECT_EQ(Bonus(unrewarded, 1).Code(), 409) << "nothing earned, nothing to win";
    EXPECT_TRUE(Bonus(ended, 1).Ok()) << "the refusals used up no card";
}

TEST_F(FightBonusTest, TheAdCardPaysOnlyAgainstAGenuineConfirmationUsedOnceAnywhere) {
    const std::string fight = EndedFight();
    const int32_t before = _backend.Soft(_token);
    // Some of these carry the right secret but are a different kind of signed value, so a matching
    // secret alone must not be enough.
    for (const RefusedConfirmation& attempt : RefusedAdConfirmations()) {
        EXPECT_EQ(Bonus(fight, 3, true, attempt.confirmation).Code(), ErrorCode::NotYours) << attempt.what;
    }
    EXPECT_EQ(_backend.Soft(_token), before);

    // Several of the refused confirmations named reward-1 as well, so this success also shows that
    // a refusal does not use up the reward id.
    ASSERT_TRUE(AdBonus(fight, "reward-1").Ok()) << "the refusals used up no card";
    EXPECT_EQ(_backend.Soft(_token), before + _fightCoins);
    EXPECT_TRUE(AdBonus(fight, "reward-1").Ok()) << "a resend answers the stored draw";
    EXPECT_EQ(_backend.Soft(_token), before + _fightCoins);

    // One video pays once, whichever card, report or player names it; the refused card stays free.
    const std::string next = EndedFight();
    // The same confirmation was accepted as a resend a moment ago because it came with the fight
    // it had paid for. With a different fight it is a second use, hence the conflict.
    EXPECT_EQ(AdBonus(next, "reward-1").Code(), ErrorCode::Conflict) << "another fight";
    const std::string other = _backend.NewPlayer();
    EXPECT_EQ(_backend
                  .Post("/api/in-ap-purchase/show-ad",
                        {{"id", NewFightId()},
                         {"confirmation", StandInSigner::SignAdReward(SdkSecret, "reward-1")}},
                        other)
                  .Code(),
              ErrorCode::Conflict)
        << "the rewarded-ad report of another player";
    // Spends reward-2 through the other route first, to check that the ad report and the card draw
    // share one record of used rewards.
    ASSERT_TRUE(_backend
                    .Post("/api/in-ap-purchase/show-ad",
                          {{"id", NewFightId()},
                           {"confirmation", StandInSigner::SignAdReward(SdkSecret, "reward-2")}},
                          _token)
                    .Ok());
    EXPECT_EQ(AdBonus(next, "reward-2").Code(), ErrorCode::Conflict) << "a video the report was paid for";
    // Read again because the accepted ad report has been paid since the last reading. The coins
    // added below are those of the second fight, as ending it replaced _fightCoins.
    const int32_t standing = _backend.Soft(_token);
    ASSERT_TRUE(AdBonus(next, "reward-3").Ok());
    EXPECT_EQ(_backend.Soft(_token), standing + _fightCoins);
}

}  // namespace
}  // namespace backend_tests
