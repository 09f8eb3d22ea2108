/*
 * Checks what happens when soldiers touch pick-ups and what carrying a flag brings. A test places
 * a pick-up on a started soldier, runs frames so that physics reports the touch, then compares the
 * pick-up, its pool, the soldier's counts and the recorded hub events. The pools are shared
 * through a static selector, so the fixture builds them before a test and tests may drain or
 * destroy them. The flag tests add a battle, whose record collects the points a carrier earns and
 * stops receiving them when the flag is lost.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SoldierTestFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/testing/LogCapture.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterPickFunction.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/PickableAmmoPool.h"
#include "game/battle/flow/PickableFirstAidPool.h"
#include "game/battle/flow/PickableFlagPool.h"
#include "game/battle/flow/PickableGrenadePool.h"
#include "game/battle/flow/PickableObject.h"
#include "game/battle/flow/PickablePoolSelector.h"
#include "game/battle/flow/SpawnPickableObjectsManager.h"
#include "game/content/Combat.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Script::Characters::CharacterFlagController;
using Script::Characters::CharacterGrenade;
using Script::Characters::CharacterHealth;
using Script::Enums::MatchMode;
using Script::Enums::PickableObjects;
using Script::Enums::Team;
using Script::Managers::PickableObject;
using Script::Pools::PickablePoolSelector;
using Script::Pools::PoolBase;

constexpr int Kar98kId = 4;

// Supplies templates, pools, armed soldiers and the two records the tests compare: the pick-up
// events and the captured log.
class CharacterPickFunctionTest : public soldier_testing::SoldierTest {
  protected:
    CharacterPickFunctionTest() {
        Ground();
        Script::Content::RegisterCombatTemplates();
        Script::Content::BuildBattlePools();
    }
    // Templates are registered through static calls and would outlive the test, so they are
    // cleared here.
    ~CharacterPickFunctionTest() override { engine::Resources::Clear(); }

    // A started soldier of `team` with a Kar98k, standing at `at`; every pick-up attempt is recorded.
    GameObject& Soldier(Vector3 at = {}, Team team = Team::A) {
        GameObject& soldier = Spawn(Script::Content::AiPlayerTemplate, at);
        Hub(soldier).team = team;
        // The weapon goes in before any ammunition is placed, because the ammunition cases depend
        // on how full the active weapon is.
        Hub(soldier).weapons->InstallWeapon(Kar98kId, 1, false, false);
        auto& health = *soldier.GetComponent<CharacterHealth>();
        health.startingHealth = 1000;
        health.startingArmor = 0;
        health.Initialize();
        // All soldiers of a test write to the same list, so it shows how many attempts there were
        // and of which kind, but not who made them.
        Hub(soldier).OnPickObject.AddListener([this](PickableObjects kind) { events.push_back(kind); });
        // Lets the soldier's components start before a test changes their state or puts a pick-up
        // at his feet.
        Frames();
        return soldier;
    }

    // A pick-up from its pool, activated at `at`; it is touched in the next physics step.
    PickableObject& PlaceFromPool(PickableObjects kind, Vector3 at) {
        engine::Transform* instance = PickablePoolSelector::GetPool(kind)->GetAndActive(at);
        EXPECT_NE(instance, nullptr);
        return *instance->GetGameObject().GetComponent<PickableObject>();
    }
    // A pick-up made from its template, outside any pool.
    PickableObject& PlaceLoose(PickableObjects kind, Vector3 at) {
        GameObject* object = engine::Objects::Instantiate(PickablePoolSelector::GetPrefabName(kind), at, {});
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<PickableObject>();
    }

    // A pick-up returned to its pool still exists but is inactive, so activity, not existence,
    // tells whether it can be taken.
    static bool OnMap(const PickableObject& pickable) { return pickable.GetGameObject().ActiveInHierarchy(); }
    static CharacterFlagController& Flag(GameObject& soldier) {
        return *soldier.GetComponent<CharacterFlagController>();
    }
    static Script::Characters::CharacterWeapon& Weapon(GameObject& soldier) {
        return *Hub(soldier).weapons->ActiveWeapon;
    }

    std::vector<PickableObjects> events;
    engine::testing::LogCapture logs;
};

// ---- what each kind does ------------------------------------------------------------------------

struct PickCase {
    const char* name;
    PickableObjects kind;
    // Brings the soldier into the state of the case before it touches the pick-up.
    std::function<void(GameObject&)> prepare;
    // Expected to leave the map and return to the pool.
    bool taken;
    // Expected to reach the hub. This is independent of `taken`: a grenade at the limit stays on
    // the map but is still reported, while ammunition for a full weapon is neither taken nor
    // reported.
    bool event;
    // Checks the soldier's state afterwards.
    std::function<bool(GameObject&)> check;
};

class PickKindTest : public CharacterPickFunctionTest, public ::testing::WithParamInterface<PickCase> {};

// Runs one row of the table: prepare the soldier, put the pick-up at his position, let physics
// run, then compare.
TEST_P(PickKindTest, ATouchedPickUpIsTakenOrLeftAndTheHubHearsOfTheAttempt) {
    const PickCase& c = GetParam();
    GameObject& soldier = Soldier();
    // Must come before the pick-up is placed, since the touch in the next frames is judged by the
    // state the soldier has then.
    c.prepare(soldier);
    PoolBase* pool = PickablePoolSelector::GetPool(c.kind);
    PickableObject& pickable = PlaceFromPool(c.kind, {});
    // Read after the pick-up has left the pool, so a taken one raises the count by exactly one and
    // a refused one leaves it unchanged.
    const std::size_t freeBefore = pool->FreeCount();
    Frames();

    EXPECT_EQ(!OnMap(pickable), c.taken);
    EXPECT_EQ(pool->FreeCount(), freeBefore + (c.taken ? 1u : 0u)) << "a taken pick-up is back in its pool";
    EXPECT_EQ(events, c.event ? std::vector<PickableObjects>{c.kind} : std::vector<PickableObjects>{});
    EXPECT_TRUE(c.check(soldier));
}

// The table's lambdas are written outside the fixture class, so they read the soldier through
// these free functions.
Script::Characters::CharacterDependencies& Hub(GameObject& s) {
    return *s.GetComponent<Script::Characters::CharacterDependencies>();
}
auto Grenades(GameObject& s) {
    return s.GetComponent<CharacterGrenade>()->CurrentGrenadeCount.Value();
}
auto Kits(GameObject& s) {
    return s.GetComponent<CharacterHealth>()->CurrentFirstAidCount.Value();
}
void Nothing(GameObject&) {}

// The grenade and kit limits are 1 here, so setting the count to 1 is enough to fill the soldier
// up. The ammunition rows cover three situations: 3 rounds left are topped up, a full weapon makes
// no attempt, and an endless reserve still takes the pick-up and stays endless.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PickKindTest,
    ::testing::Values(
        PickCase{"GrenadeWithRoom", PickableObjects::Grenade, Nothing, true, true,
                 [](GameObject& s) { return Grenades(s) == 1; }},
        PickCase{"GrenadeAtTheLimit", PickableObjects::Grenade,
                 [](GameObject& s) { s.GetComponent<CharacterGrenade>()->CurrentGrenadeCount.SetValue(1); },
                 false, true, [](GameObject& s) { return Grenades(s) == 1; }},
        PickCase{"KitWithRoom", PickableObjects::FirstAid, Nothing, true, true,
                 [](GameObject& s) { return Kits(s) == 1; }},
        PickCase{"KitAtTheLimit", PickableObjects::FirstAid,
                 [](GameObject& s) { s.GetComponent<CharacterHealth>()->CurrentFirstAidCount.SetValue(1); },
                 false, true, [](GameObject& s) { return Kits(s) == 1; }},
        PickCase{"AmmoWhenShort", PickableObjects::Ammo,
                 [](GameObject& s) { Hub(s).weapons->ActiveWeapon->patronage.SetValue(3); }, true, true,
                 [](GameObject& s) { return Hub(s).weapons->AmmoIsFull(); }},
        PickCase{"AmmoWhenFullIsNotEvenAnAttempt", PickableObjects::Ammo, Nothing, false, false,
                 [](GameObject& s) { return Hub(s).weapons->AmmoIsFull(); }},
        PickCase{"AmmoWithAnEndlessReserve", PickableObjects::Ammo,
                 [](GameObject& s) { Hub(s).weapons->ActiveWeapon->SetInfinityWeapon(); }, true, true,
                 [](GameObject& s) { return Hub(s).weapons->ActiveWeapon->infinityAmmo; }},
        PickCase{"Flag", PickableObjects::Flag, Nothing, true, true,
                 [](GameObject& s) { return s.GetComponent<CharacterFlagController>()->Picked(); }},
        PickCase{"SecondFlagWhileCarrying", PickableObjects::Flag,
                 [](GameObject& s) { s.GetComponent<CharacterFlagController>()->PickFlag(); }, false, true,
                 [](GameObject& s) { return s.GetComponent<CharacterFlagController>()->Picked(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterPickFunctionTest, TakenAmmunitionIsReplacedByEveryAmmunitionSpawner) {
    GameObject& place = GameObject::Create("AmmoSpawner");
    // The points lie at x = 10, 13 and 16 with z = 30, more than 30 m from the soldier, so nothing
    // spawned there can touch him.
    for (int i = 0; i < 3; ++i) {
        GameObject::Create("Point", &place.GetTransform())
            .GetTransform()
            .SetPosition({10.f + 3.f * i, 0.f, 30.f});
    }
    auto& spawner = place.AddComponent<Script::Managers::SpawnPickableObjectsManager>();
    // Gathers the spawner's children as its points, so the three objects have to exist by now.
    spawner.CollectChild();
    spawner.type = PickableObjects::Ammo;
    // With this setting the spawner puts out nothing by itself: all three points are still unused
    // after the frames below. The point used later is therefore due to the pick-up.
    spawner.maxCount = 0;
    GameObject& soldier = Soldier();
    Frames();
    ASSERT_EQ(spawner.PointsNotUsed().size(), 3u);

    // An empty weapon makes the soldier short of ammunition; with a full one he would ignore the
    // pick-up.
    Weapon(soldier).patronage.SetValue(0);
    PickableObject& ammo = PlaceFromPool(PickableObjects::Ammo, {});
    Frames();
    EXPECT_TRUE(Hub(soldier).weapons->AmmoIsFull());
    EXPECT_EQ(spawner.PointsNotUsed().size(), 2u) << "one new pick-up on one of the spawner's points";
    // The pool hands the instance just returned straight back to the spawner.
    EXPECT_GT(Vector3::Distance(ammo.GetTransform().Position(), {}), 5.f) << "it left the soldier's feet";

    // Makes room for a kit, so that it is really taken and the unchanged point count says
    // something about replacement.
    soldier.GetComponent<CharacterHealth>()->CurrentFirstAidCount.SetValue(0);
    PickableObject& kit = PlaceFromPool(PickableObjects::FirstAid, {});
    Frames();
    EXPECT_FALSE(OnMap(kit));
    EXPECT_EQ(spawner.PointsNotUsed().size(), 2u) << "kits are not replaced";
}

// ---- one pick-up, two takers in one step ------------------------------------------------------------

struct RaceCase {
    const char* name;
    PickableObjects kind;
    // False removes the pool first, so the pick-up has none to go back to and has to vanish in
    // another way.
    bool pooled;
};

class PickRaceTest : public CharacterPickFunctionTest, public ::testing::WithParamInterface<RaceCase> {};

// Both soldiers overlap the pick-up in the same physics step, so the second touch arrives when the
// first has already taken it.
TEST_P(PickRaceTest, TwoSoldiersTouchingOnePickUpInOneStepTakeItOnce) {
    const RaceCase& c = GetParam();
    GameObject& first = Soldier({0.f, 0.f, 0.f});
    // The soldiers stand 0.3 m apart and the pick-up lies at 0.15, midway, so neither is favoured
    // by distance.
    GameObject& second = Soldier({0.3f, 0.f, 0.f}, Team::B);
    if (!c.pooled) {
        engine::Objects::Destroy(PickablePoolSelector::GetPool(c.kind)->GetGameObject());
        // Lets the destruction of the pool take effect before the loose pick-up is made.
        Frames();
    }
    PickableObject& pickable =
        c.pooled ? PlaceFromPool(c.kind, {0.15f, 0.f, 0.f}) : PlaceLoose(c.kind, {0.15f, 0.f, 0.f});
    Frames();

    EXPECT_FALSE(OnMap(pickable));
    int takers = 0;
    for (GameObject* soldier : {&first, &second}) {
        // Both kinds come down to 0 or more per soldier: a carried flag counts as 1, grenades
        // count by their number. A double pick-up would therefore sum to 2.
        takers += c.kind == PickableObjects::Flag ? (Flag(*soldier).Picked() ? 1 : 0) : Grenades(*soldier);
    }
    EXPECT_EQ(takers, 1);
    // Both soldiers stay where they are for more steps, which would expose a late second attempt.
    Frames(5);
    EXPECT_EQ(events.size(), 1u) << "the one that came second found nothing left to try";
}

INSTANTIATE_TEST_SUITE_P(Races, PickRaceTest,
                         ::testing::Values(RaceCase{"PooledFlag", PickableObjects::Flag, true},
                                           RaceCase{"FlagWithoutAPool", PickableObjects::Flag, false},
                                           RaceCase{"PooledGrenade", PickableObjects::Grenade, true},
                                           RaceCase{"GrenadeWithoutAPool", PickableObjects::Grenade, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- carrying the flag ------------------------------------------------------------------------------

class FlagCarryTest : public CharacterPickFunctionTest {
  protected:
    Script::Data::TeamFlagScore& Score() { return battle.Record().TeamFlagScore; }

    // The battle exists before a test body spawns its soldiers, and its record is where the
    // carrier's points arrive.
    soldier_testing::ScopedBattle battle{MatchMode::CaptureFlagTeam, Team::A};
};

// Follows one flag through being hidden, carried, scoring, and dropped at death.
TEST_F(FlagCarryTest, TheCarrierShowsTheFlagAndScoresEverySecondUntilHeDiesWhereHeDropsIt) {
    GameObject& carrier = Soldier({}, Team::B);
    ASSERT_TRUE(Flag(carrier).flag);
    EXPECT_FALSE(Flag(carrier).flag->ActiveSelf()) << "hidden until taken";
    PlaceFromPool(PickableObjects::Flag, {});
    Frames();
    ASSERT_TRUE(Flag(carrier).Picked());
    EXPECT_TRUE(Flag(carrier).flag->ActiveSelf());

    // Three full seconds plus a small margin, so the third point has been given and the fourth is
    // still far off.
    runtime.Advance(3.05);
    EXPECT_FLOAT_EQ(Score().GetTeamPoints(Team::B), 3.f);
    EXPECT_FLOAT_EQ(Score().GetTeamPoints(Team::A), 0.f);

    // Moves him away from where he took the flag, so the drop position can be told apart from the
    // pick-up position.
    carrier.GetTransform().SetPosition({4.f, 0.f, 2.f});
    PoolBase& pool = *PickablePoolSelector::GetPool(PickableObjects::Flag);
    const std::size_t freeBefore = pool.FreeCount();
    // The checks follow without running frames, so the loss and the drop have to happen while the
    // flag value is being set.
    Hub(carrier).IsDead.SetValue(true);
    EXPECT_FALSE(Flag(carrier).Picked());
    EXPECT_FALSE(Flag(carrier).flag->ActiveSelf());
    ASSERT_EQ(pool.FreeCount(), freeBefore - 1) << "a flag pick-up came out of the pool";
    bool dropped = false;
    // Pool instances are children of the pool object; an active one within 0.5 m of the place of
    // death is the dropped flag.
    for (int i = 0; i < pool.GetTransform().ChildCount(); ++i) {
        GameObject& instance = pool.GetTransform().GetChild(i)->GetGameObject();
        if (instance.ActiveSelf() &&
            Vector3::Distance(instance.GetTransform().Position(), {4.f, 0.f, 2.f}) < 0.5f) {
            dropped = true;
        }
    }
    EXPECT_TRUE(dropped) << "where the carrier died";

    runtime.Advance(3.0);
    EXPECT_FLOAT_EQ(Score().GetTeamPoints(Team::B), 3.f) << "the score stopped at once";
}

TEST_F(FlagCarryTest, AnExhaustedOrVanishedPoolSkipsTheDropButTheFlagIsStillLost) {
    PoolBase& pool = *PickablePoolSelector::GetPool(PickableObjects::Flag);
    // Caps the pool at the instances it already has, so the loop below can empty it and Get() ends
    // with null where it could otherwise keep growing.
    pool.SetMaxInstances(pool.SpawnedInstances());
    while (pool.Get() != nullptr) {
    }
    GameObject& exhausted = Soldier({}, Team::A);
    ASSERT_TRUE(Flag(exhausted).PickFlag());
    // Goes through the same loss as a death but calls it directly; the drop finds no instance,
    // logs that and still clears the carried state.
    Flag(exhausted).LoseFlag();
    EXPECT_FALSE(Flag(exhausted).Picked());
    EXPECT_TRUE(logs.Contains("exhausted"));

    // The second situation: now there is no pool at all, which gives a different log message.
    engine::Objects::Destroy(pool.GetGameObject());
    Frames();
    GameObject& orphan = Soldier({10.f, 0.f, 0.f}, Team::A);
    ASSERT_TRUE(Flag(orphan).PickFlag());
    Hub(orphan).IsDead.SetValue(true);
    EXPECT_FALSE(Flag(orphan).Picked());
    EXPECT_TRUE(logs.Contains("No flag pool"));
    // Both soldiers belong to team A, so a scoring timer left running on either would show up in
    // this one total within two seconds.
    runtime.Advance(2.05);
    EXPECT_FLOAT_EQ(Score().GetTeamPoints(Team::A), 0.f) << "neither kept scoring";
}

// Removal skips the death flag, so the drop has to come from the teardown of the carrier's
// components.
TEST_F(FlagCarryTest, ACarrierRemovedFromTheMapDropsTheFlagToo) {
    GameObject& carrier = Soldier({2.f, 0.f, 0.f}, Team::A);
    ASSERT_TRUE(Flag(carrier).PickFlag());
    PoolBase& pool = *PickablePoolSelector::GetPool(PickableObjects::Flag);
    const std::size_t freeBefore = pool.FreeCount();
    engine::Objects::Destroy(carrier);
    Frames();
    EXPECT_EQ(pool.FreeCount(), freeBefore - 1);
}

}  // namespace
