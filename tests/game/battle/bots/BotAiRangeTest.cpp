/*
 * Checks the distances at which a bot counts as in range, first as numbers and then through
 * decision ticks. The parameterized test calls SetWeaponRange on a bare BotAi under 40 seeds and
 * compares the stop distance, its square and the stay-in-range square with a table. The other two
 * tests use a full bot, move a standing enemy with MoveTo and read InRange after each tick. The
 * result of one tick decides which limit the next one applies, so the order of the moves matters.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/testing/LogCapture.h"
#include "game/battle/bots/BotAi.h"
#include "tests/game/battle/bots/BotTestFixture.h"

// The stop distance a weapon's range gives a bot, and the range test of the decision tick that uses it.
namespace {

using engine::Vector3;
using Script::Bot::BotAi;
using Script::Enums::Team;
using Script::Enums::WeaponRange;

struct RangeCase {
    const char* name;
    WeaponRange range;
    bool useMaxDistanceForShoot;
    float minStop;
    float maxStop;
    // Square of the range's maximum, the same whether the stop distance is drawn or fixed: 30 * 30
    // = 900 for full range, 20 * 20 = 400 for mid range.
    float moveSqr;
    bool logsUnknown;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in its
// messages instead of the struct's raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

const RangeCase RangeCases[] = {
    {"FullRangeDrawsBetween20And30", WeaponRange::FullRange, false, 20.f, 30.f, 900.f, false},
    {"FullRangeAtItsMaximum", WeaponRange::FullRange, true, 30.f, 30.f, 900.f, false},
    {"MidRangeDrawsBetween14And20", WeaponRange::MidRange, false, 14.f, 20.f, 400.f, false},
    {"MidRangeAtItsMaximum", WeaponRange::MidRange, true, 20.f, 20.f, 400.f, false},
    {"AnUnknownRangeCountsAsFullRange", static_cast<WeaponRange>(7), false, 20.f, 30.f, 900.f, true},
};

class SetWeaponRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SetWeaponRangeTest, StopDistanceItsSquareAndTheStayInRangeSquare) {
    const RangeCase& c = GetParam();
    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
    BotAi& bot = engine::GameObject::Create("Bot").AddComponent<BotAi>();
    bot.useMaxDistanceForShoot = c.useMaxDistanceForShoot;

    // Both start outside any possible distance, so the first draw replaces them.
    float lowest = 1e9f;
    float highest = -1e9f;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        bot.SetWeaponRange(c.range);
        const float d = bot.DistanceToStop();
        EXPECT_GE(d, c.minStop);
        EXPECT_LE(d, c.maxStop);
        EXPECT_FLOAT_EQ(bot.DistanceToStopSqr(), d * d);
        EXPECT_FLOAT_EQ(bot.DistanceToMoveSqr(), c.moveSqr);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    if (c.minStop == c.maxStop) {
        EXPECT_FLOAT_EQ(lowest, highest);
    } else {
        // Forty draws must cover more than half of the interval: over 5 units for 20 to 30, over 3
        // for 14 to 20. A constant stop distance would give 0 and fail.
        EXPECT_GT(highest - lowest, (c.maxStop - c.minStop) / 2.f) << "the stop distance is drawn";
    }
    // The error is expected once per SetWeaponRange call, so 40 times for the unknown value and
    // not at all for the known ones.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[BotAi] Unknown weapon range 7."), c.logsUnknown ? 40 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SetWeaponRangeTest, ::testing::ValuesIn(RangeCases),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters and digits.
                             return std::string(info.param.name);
                         });

class BotRangeTest : public bot_testing::BotTest {};

TEST_F(BotRangeTest, AMidRangeBotAtItsMaximumStopsAt20AndStaysInRangeOnlyUpTo20) {
    BotAi& bot = Bot({}, Vector3::Forward(), Team::A, {bot_testing::FlamethrowerId, true});
    BotAi& enemy = Dummy({0.f, 0.f, 19.9f}, Team::B);
    Frames(3);
    ASSERT_FLOAT_EQ(bot.DistanceToStopSqr(), 400.f);
    ASSERT_FLOAT_EQ(bot.DistanceToMoveSqr(), 400.f);

    bot.DecisionTick();
    EXPECT_TRUE(bot.InRange());
    EXPECT_EQ(bot.CurrentTargetHashCode(), HubOf(enemy).hashCode);

    // Just past the limit: 20.05 squared is about 402, above 400.
    MoveTo(enemy, {0.f, 0.f, 20.05f});
    bot.DecisionTick();
    EXPECT_FALSE(bot.InRange()) << "in range, it stays so only up to the same 20 units";

    MoveTo(enemy, {0.f, 0.f, 20.5f});
    bot.DecisionTick();
    EXPECT_FALSE(bot.InRange());
    MoveTo(enemy, {0.f, 0.f, 19.5f});
    bot.DecisionTick();
    EXPECT_TRUE(bot.InRange());
}

// Two limits apply: a bot out of range must come within its drawn stop distance, while one already
// in range may drift out to 30. The same distance between the two therefore gives either answer,
// depending on the tick before.
TEST_F(BotRangeTest, InRangeABotStaysSoUpToTheRangesMaximumUnlessItIsOutOfAmmunition) {
    BotAi& bot = Bot({}, Vector3::Forward(), Team::A, {bot_testing::Kar98kId, false});
    BotAi& enemy = Dummy({0.f, 0.f, 50.f}, Team::B);
    Frames(3);
    const float stop = bot.DistanceToStop();
    ASSERT_GE(stop, 20.f);
    // Strictly below 30, or no distance would lie between the two limits. With a stop of 24, the
    // midpoint below is 27.
    ASSERT_LT(stop, 30.f);
    const float between = (stop + 30.f) / 2.f;  // beyond the stop distance, within the maximum

    bot.DecisionTick();
    EXPECT_FALSE(bot.InRange());
    MoveTo(enemy, {0.f, 0.f, between});
    bot.DecisionTick();
    EXPECT_FALSE(bot.InRange()) << "coming closer, the stop distance decides";
    MoveTo(enemy, {0.f, 0.f, stop - 0.2f});
    bot.DecisionTick();
    EXPECT_TRUE(bot.InRange());
    MoveTo(enemy, {0.f, 0.f, between});
    bot.DecisionTick();
    EXPECT_TRUE(bot.InRange()) << "once in range, the range's maximum decides";
    MoveTo(enemy, {0.f, 0.f, 30.2f});
    bot.DecisionTick();
    EXPECT_FALSE(bot.InRange());

    // Out of ammunition the stop distance always decides.
    MoveTo(enemy, {0.f, 0.f, stop - 0.2f});
    bot.DecisionTick();
    ASSERT_TRUE(bot.InRange());
    Script::Characters::CharacterWeapon& weapon = *HubOf(bot).weapons->ActiveWeapon;
    weapon.StopFire();
    // Both counts must be zero for the IsNoAmmo check that follows.
    weapon.patronage.SetValue(0);
    weapon.currentAmmoInMagazine.SetValue(0);
    ASSERT_TRUE(HubOf(bot).weapons->IsNoAmmo());
    // The distance that kept the bot in range before now drops it: with a stop of 24, 27 is too
    // far.
    MoveTo(enemy, {0.f, 0.f, between});
    bot.DecisionTick();
    EXPECT_FALSE(bot.InRange());
}

}  // namespace
