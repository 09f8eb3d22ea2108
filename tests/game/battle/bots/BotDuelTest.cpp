/*
 * Runs a whole fight without calling a decision step: the bots' own ticks do everything while a
 * predicate watches. The predicate records the closest approach and whether each bot had the other
 * as its target in contact, and stops the run at the first death. Afterwards the test sorts the
 * pair into dead and alive, checks shots, registry and ticking, and lets time pass until the dead
 * bot's object is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterHealth.h"
#include "tests/game/battle/bots/BotTestFixture.h"

// Two bots of opposite teams, 50 units apart on a flat navigation mesh, left to themselves: they find
// each other, close in to their stop distance, shoot, and one of them dies and is removed 3 s later.
namespace {

using engine::Vector3;
using Script::Bot::BotAi;
using Script::Enums::Team;

class BotDuelTest : public bot_testing::BotTest {};

TEST_F(BotDuelTest, TwoBotsFindChaseAndShootEachOtherToADeath) {
    const BotOptions options{bot_testing::Kar98kId, false, 300, 100, 0};
    // Both bots face along x while the enemy lies along z, so neither starts out looking at the
    // other.
    BotAi& west = Bot({0.f, 0.f, -25.f}, Vector3::Left(), Team::A, options);
    BotAi& east = Bot({0.f, 0.f, 25.f}, Vector3::Right(), Team::B, options);
    // A Ref tests false once its object is destroyed, which the plain references to the bots
    // cannot show.
    const engine::Ref<engine::GameObject> westObject(west.GetGameObject());
    const engine::Ref<engine::GameObject> eastObject(east.GetGameObject());
    auto& westHub = HubOf(west);
    auto& eastHub = HubOf(east);

    float closest = 50.f;
    bool westSawEast = false;
    bool eastSawWest = false;
    const bool someoneDied = runtime.RunUntil(
        [&] {
            closest = std::min(
                closest, Vector3::Distance(west.GetTransform().Position(), east.GetTransform().Position()));
            // Latched, because contact may be lost again before the run ends.
            westSawEast =
                westSawEast || (west.InDirectContact() && west.CurrentTargetHashCode() == eastHub.hashCode);
            eastSawWest =
                eastSawWest || (east.InDirectContact() && east.CurrentTargetHashCode() == westHub.hashCode);
            return westHub.IsDead.Value() || eastHub.IsDead.Value();
        },
        60 * 90);
    ASSERT_TRUE(someoneDied) << "closest " << closest;

    EXPECT_TRUE(west.IsThinking() || westHub.IsDead.Value());
    EXPECT_LE(closest, 30.f) << "they came within range of each other";
    EXPECT_TRUE(westSawEast);
    EXPECT_TRUE(eastSawWest);
    EXPECT_GT(Shots(west) + Shots(east), 0);
    BotAi& dead = westHub.IsDead.Value() ? west : east;
    BotAi& alive = westHub.IsDead.Value() ? east : west;
    EXPECT_GT(Shots(alive), 0) << "the survivor shot";
    EXPECT_FALSE(registry->IsActive(HubOf(dead).hashCode));
    EXPECT_TRUE(registry->IsActive(HubOf(alive).hashCode));
    EXPECT_FALSE(dead.IsThinking()) << "death ends the dead bot's ticks";

    const engine::Ref<engine::GameObject> deadObject(dead.GetGameObject());
    // A little over the 3 s; after this the dead bot's reference may dangle, so only the Refs are
    // read.
    runtime.Advance(3.2);
    EXPECT_FALSE(deadObject) << "removed 3 s after its death";
    EXPECT_TRUE(westObject || eastObject);
}

}  // namespace
