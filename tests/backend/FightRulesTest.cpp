// The three reports of a battle: start, end and bonus.

#include <gtest/gtest.h>

#include "backend/rules/Economy.h"
#include "tests/backend/BackendTestKit.h"

namespace backend_tests {
namespace {

using backend::rules::Economy;

class FightRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _token = _backend.NewPlayer();
        _character = _backend.CharacterId(_token);
    }

    Answer Start(const std::string& fightId, int32_t grenades = 0, int32_t aids = 0, int32_t armors = 0) {
        return _backend.Post("/api/fight/start", StartFightBody(fightId, _character, grenades, aids, armors),
                             _token);
    }
    Answer End(const std::string& fightId, const nlohmann::json& hash, bool isWin = true, int32_t frags = 3,
               int32_t damage = 2500) {
        return _backend.Post("/api/fight/end", EndFightBody(fightId, _character, hash, isWin, frags, damage),
                             _token);
    }

    InProcessBackend _backend{10};
    std::string _token;
    std::string _character;
};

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
    EXPECT_EQ(serverId.size(), 32u);
    EXPECT_EQ(serverId.find_first_not_of("0123456789abcdef"), std::string::npos);
}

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
    const int32_t before = _backend.Soft(_token);
    for (const Case& c : cases) {
        EXPECT_EQ(_backend.Post("/api/fight/start", c.body, _token).Code(), c.code) << c.why;
    }
    EXPECT_EQ(_backend.Soft(_token), before);
}

TEST_F(FightRulesTest, TheTutorialBattleStartsWithoutACharacter) {
    const std::string newcomer =
        _backend.Call("POST", "/api/auth/import", NewPlayerImport().dump(), {}, {}).Data().at("token");
    const Answer answer =
        _backend.Post("/api/fight/start", StartFightBody(NewFightId(), "", 1, 1, 1), newcomer);
    EXPECT_TRUE(answer.Ok()) << answer.json.dump();
}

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
    wrongProof[0] = wrongProof[0] == '0' ? '1' : '0';
    EXPECT_EQ(End(fightId, wrongProof).Code(), 400);
    EXPECT_EQ(End(fightId, started.Data().at("serverId")).Code(), 400) << "the id itself is no proof";
    EXPECT_EQ(End(NewFightId(), proof).Code(), 404) << "a proof for a fight never started";
    EXPECT_EQ(
        _backend.Post("/api/fight/end", EndFightBody(fightId, std::string(32, 'b'), proof), _token).Code(),
        403);
    EXPECT_EQ(_backend.Profile(_token).at("player").at("totalBattles"), 0);
    EXPECT_TRUE(End(fightId, proof).Ok()) << "the refusals left the fight open";
}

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
    _backend.Clock().Advance(Economy::FightExpirySeconds + 1);
    EXPECT_EQ(End(slow, ProofOf(slowStart.Data().at("serverId"))).Code(), 410);
}

TEST_F(FightRulesTest, AnEndWithoutAProofEarnsNothingButSucceeds) {
    // The start report failed, so the client has no server id and sends no hash.
    const std::string fightId = NewFightId();
    const Answer answer = End(fightId, nullptr);
    ASSERT_TRUE(answer.Ok()) << answer.json.dump();
    EXPECT_EQ(answer.Data().at("coins"), 0);
    EXPECT_EQ(answer.Data().at("totalBattles"), 0);
    EXPECT_TRUE(End(fightId, nullptr).Ok()) << "and so does its resend";

    // A start the server did see but whose answer was lost: the end has no proof either.
    const std::string lost = NewFightId();
    ASSERT_TRUE(Start(lost).Ok());
    _backend.Clock().Advance(60);
    const Answer unproven = End(lost, nullptr);
    ASSERT_TRUE(unproven.Ok());
    EXPECT_EQ(unproven.Data().at("coins"), 0);
}

TEST_F(FightRulesTest, FragsAndDamageAreCappedByModeAndSize) {
    const std::string fightId = NewFightId();
    const Answer started = Start(fightId);
    _backend.Clock().Advance(60);
    const Answer answer = End(fightId, ProofOf(started.Data().at("serverId")), true, 100000, 2000000000);
    ASSERT_TRUE(answer.Ok());
    EXPECT_LE(answer.Data().at("coins").get<int32_t>(), Economy::MaxCoinsPerFight);
    const auto boards = _backend.Get("/api/leaderboard", _token).Data().at("items");
    EXPECT_EQ(boards[0].at("positions")[0].at("value"), std::to_string(Economy::MaxFrags(2, 3)));
    EXPECT_EQ(boards[1].at("positions")[0].at("value"), std::to_string(Economy::MaxDamage(2, 3)));
}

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

class FightBonusTest : public FightRulesTest {
  protected:
    // An ended fight with coins to win.
    std::string EndedFight() {
        const std::string fightId = NewFightId();
        const Answer started = Start(fightId);
        _backend.Clock().Advance(60);
        const Answer ended = End(fightId, ProofOf(started.Data().at("serverId")));
        _fightCoins = ended.Data().at("coins");
        return fightId;
    }
    Answer Bonus(const std::string& fightId, int luckyType, bool isAdShowed = false) {
        return _backend.Post("/api/fight/bonus",
                             {{"isFree", luckyType == 1},
                              {"id", fightId},
                              {"luckyType", luckyType},
                              {"isAdShowed", isAdShowed}},
                             _token);
    }

    int32_t _fightCoins = 0;
};

TEST_F(FightBonusTest, OneCardPerFightAndAResendAnswersTheSameDraw) {
    for (const int type : {1, 2, 3}) {
        const std::string fightId = EndedFight();
        const int32_t before = _backend.Soft(_token);
        const Answer first = Bonus(fightId, type, true);
        ASSERT_TRUE(first.Ok()) << first.json.dump();
        const int32_t lucky = first.Data().at("luckyCoins");
        const int32_t price = type == 2 ? Economy::PaidCardPrice : 0;
        EXPECT_EQ(Answer::Balance(first.Data().at("wallet"), 1), before - price + lucky);
        if (type == 3) {
            EXPECT_TRUE(first.Data().at("isWin").get<bool>());
            EXPECT_EQ(lucky, _fightCoins);
        }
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
    EXPECT_EQ(Bonus(open, 1).Code(), 409) << "before the end";
    EXPECT_EQ(Bonus(ended, 3, false).Code(), 400) << "the ad card without an ad";
    EXPECT_EQ(Bonus(ended, 0).Code(), 400);
    EXPECT_EQ(Bonus(ended, 9).Code(), 400);

    const std::string unrewarded = NewFightId();
    ASSERT_TRUE(End(unrewarded, nullptr).Ok());
    EXPECT_EQ(Bonus(unrewarded, 1).Code(), 409) << "nothing earned, nothing to win";
    EXPECT_TRUE(Bonus(ended, 1).Ok()) << "the refusals used up no card";
}

}  // namespace
}  // namespace backend_tests
