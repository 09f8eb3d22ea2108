/*
 * Runs a table of firefights through one parameterised test and compares armour, health, credit
 * and registry with the row's numbers. The fixture opens a battle in the row's mode and registers
 * the content; the test then loads the map, creates the registry, finds a clear line from the
 * first spawn point and puts shooter and target on it. The row's damage, critical chance and
 * aiming state are written into the weapon and the shooter's hub before the trigger is held for
 * the row's number of shots. Only after the last bullet has landed are the results read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/BulletsEvent.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/GameState.h"
#include "game/content/Characters.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"
#include "tests/game/battle/SoldierTestFixture.h"
#include "tests/support/OpenLine.h"

// Two soldiers on a real map facing each other: the local player holds the trigger and the other one
// loses armour, then health, by the rules of the damage routine, until the death reaches the registry and
// the battle record.
namespace {

using engine::Vector3;
using Script::Characters::CharacterDependencies;
using Script::Characters::CharacterHealth;
using Script::Characters::CharacterWeapon;
using Script::Data::BattleInfo;
using Script::Enums::MatchMode;
using Script::Enums::Team;
using Script::Managers::ActiveCharactersManager;
using Script::Managers::GameState;

constexpr const char* ArenaMap = "USSR_MP_Map";
constexpr int Kar98kId = 4;  // no spread: every bullet flies along the facing
// Used twice: as the gap between the soldiers and, with 2 added, as the free length the line must
// exceed, so a larger value also asks more of the map.
constexpr float Distance = 6.f;

// One row of the table: the setup up to shots, then what must hold once those shots have been
// fired. healthAfter may be negative, because a kill does not stop health at zero. botShoots
// stands last with a default so that rows with the player's own fire can leave it out.
struct ArenaCase {
    const char* name;
    MatchMode mode;
    Team targetTeam;
    int damage;
    int criticalChance;  // above every roll (0..100) makes every hit critical
    bool aiming;
    int armor;
    int health;
    int shots;
    int armorAfter;
    int healthAfter;
    // What the battle record must hold for the local player, not what the target lost: a bot's
    // kill leaves it at 0.
    float credited;
    bool dies;
    bool botShoots = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArenaCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ArenaCase& c, std::ostream* os) {
    *os << c.name;
}

// Worked rows: 300 damage on 200 armour uses the armour up and takes the other 100 from health,
// 1000 to 900. A critical 35 becomes 52.5, rounded up to 53, which leaves 947. Three hits of 100
// bring 250 armour to 150, 50 and 0, and the last 50 comes off health. A hit of 500 on 100 armour
// and 200 health ends at -200 but is credited with 100 + 200 = 300.
const ArenaCase Cases[] = {
    {"ArmourAbsorbsAndTheOverflowLeavesHealth", MatchMode::TeamMatch, Team::B, 300, 0, false, 200, 1000, 1, 0,
     900, 300.f, false},
    {"AnAimedShotGoesPastTheArmour", MatchMode::TeamMatch, Team::B, 300, 0, true, 200, 1000, 1, 200, 700,
     300.f, false},
    {"ACriticalHitIsOneAndAHalfTimesRoundedUp", MatchMode::TeamMatch, Team::B, 35, 101, false, 0, 1000, 1, 0,
     947, 53.f, false},
    {"ArmourFirstThenHealth", MatchMode::TeamMatch, Team::B, 100, 0, false, 250, 1000, 3, 0, 950, 300.f,
     false},
    {"TheCreditIsCappedByWhatTheTargetHadAndTheKillCounts", MatchMode::TeamMatch, Team::B, 500, 0, false, 100,
     200, 1, 0, -200, 300.f, true},
    {"ATeammateIsNeitherHurtNorCredited", MatchMode::TeamMatch, Team::A, 300, 0, false, 0, 1000, 2, 0, 1000,
     0.f, false},
    {"InADeathMatchTheSameTeamValueIsHitAndCredited", MatchMode::DeathMatch, Team::None, 300, 0, false, 0,
     1000, 1, 0, 700, 300.f, false},
    {"ABotsKillIsNotCreditedToThePlayer", MatchMode::TeamMatch, Team::B, 500, 0, false, 100, 200, 1, 0, -200,
     0.f, true, true},
};

class CombatArenaTest : public ::testing::TestWithParam<ArenaCase> {
  protected:
    CombatArenaTest() {
        Script::Content::RegisterGameContent();
        // The arena places its own soldiers: no match sets up on the map.
        Script::Content::RegisterMapScenes(Script::Content::MapContent::GeometryOnly);
    }

    // The first spawn point and the direction of the longest free line from it at chest height.
    void FindOpenLine(Vector3& from, Vector3& direction) {
        engine::GameObject* points = engine::GameObject::Find("SpawnPoints");
        ASSERT_NE(points, nullptr);
        from = points->GetTransform().GetChild(0)->Position();
        const test_support::OpenLine line = test_support::FindOpenLine(from, 30.f);
        direction = line.direction;
        // The target stands 6 units along the line, so more than 8 must be free: the extra 2 keep
        // it clear of whatever ends the line.
        ASSERT_GT(line.freeDistance, Distance + 2.f) << "no open line at the spawn point";
    }

    // Places a soldier looking along `facing`. Armour and health are written before Initialize, so
    // that the row's numbers are in force when the shooting starts.
    engine::GameObject& Soldier(const char* templatePath, Vector3 at, Vector3 facing, Team team, int armor,
                                int health) {
        engine::GameObject* root = engine::GameObject::Find(Script::Content::CharactersRootName);
        engine::GameObject* soldier =
            engine::Objects::Instantiate(templatePath, at, engine::Quaternion::LookRotation(facing),
                                         root ? &root->GetTransform() : nullptr);
        EXPECT_NE(soldier, nullptr);
        auto& hub = *soldier->GetComponent<CharacterDependencies>();
        hub.team = team;
        // The std::string makes this a comparison of text; two plain pointers would compare
        // addresses.
        hub.isBot = templatePath == std::string(Script::Content::AiPlayerTemplate);
        // The soldiers stand where the test puts them; a bot's brain would walk and fire on its own.
        if (auto* bot = soldier->GetComponent<Script::Bot::BotAi>()) {
            bot->SetEnabled(false);
        }
        auto& healthComponent = *soldier->GetComponent<CharacterHealth>();
        healthComponent.startingArmor = armor;
        healthComponent.startingHealth = health;
        healthComponent.Initialize();
        return *soldier;
    }

    engine::testing::SteppedRuntime runtime;

  private:
    // Declared after `runtime`, so it is built after it and destroyed before it.
    soldier_testing::ScopedBattle _battle{GetParam().mode,
                                          GetParam().mode == MatchMode::DeathMatch ? Team::None : Team::A};
};

TEST_P(CombatArenaTest, TheTargetLosesArmourThenHealthAndItsDeathReachesTheRegistryAndTheRecord) {
    const ArenaCase& c = GetParam();
    runtime.LoadScene(ArenaMap);
    auto& registry =
        engine::GameObject::Create("ActiveCharactersManager").AddComponent<ActiveCharactersManager>();
    Vector3 from;
    Vector3 direction;
    FindOpenLine(from, direction);
    // A failed ASSERT inside FindOpenLine leaves only that function, so the test has to stop
    // itself before it uses an unset position.
    if (HasFatalFailure()) {
        return;
    }

    engine::GameObject& shooter =
        Soldier(c.botShoots ? Script::Content::AiPlayerTemplate : Script::Content::MainPlayerTemplate, from,
                direction, Team::A, 1000, 1000);
    engine::GameObject& target = Soldier(Script::Content::AiPlayerTemplate, from + direction * Distance,
                                         direction * -1.f, c.targetTeam, c.armor, c.health);
    auto& shooterHub = *shooter.GetComponent<CharacterDependencies>();
    auto& targetHub = *target.GetComponent<CharacterDependencies>();
    // The weapon must be installed before ActiveWeapon is read; the row's damage then replaces
    // what its bullets came with.
    shooterHub.weapons->InstallWeapon(Kar98kId, 1, !c.botShoots, false);
    CharacterWeapon& weapon = *shooterHub.weapons->ActiveWeapon;
    weapon.SetCriticalChance(c.criticalChance);
    for (const auto& bullet : weapon.Bullets()) {
        bullet->SetDamage(static_cast<float>(c.damage));
    }
    shooterHub.IsAiming.SetValue(c.aiming);
    runtime.Advance(0.5);  // both stand on the ground and are registered
    // Both must be registered first, or the later check that a dead target is gone could pass
    // without a death.
    ASSERT_TRUE(registry.IsActive(targetHub.hashCode));
    ASSERT_TRUE(registry.IsActive(shooterHub.hashCode));

    auto& health = *target.GetComponent<CharacterHealth>();
    int hits = 0;
    // One bullet can change both armour and health and so count twice, which is why `hits` is only
    // compared with zero.
    health.CurrentHealth.Changed += [&hits](int) { ++hits; };
    health.CurrentArmor.Changed += [&hits](int) { ++hits; };

    weapon.StartFire();
    // The trigger is released once the last wanted shot has sounded; the count is checked again
    // after the pause to show that no further shot followed.
    ASSERT_TRUE(runtime.RunUntil([&] { return weapon.shootSound->PlayCount() >= c.shots; }, 60 * 30));
    weapon.StopFire();
    runtime.Advance(0.5);  // the last bullet lands
    EXPECT_EQ(weapon.shootSound->PlayCount(), c.shots);

    EXPECT_EQ(health.CurrentArmor.Value(), c.armorAfter);
    EXPECT_EQ(health.CurrentHealth.Value(), c.healthAfter);
    EXPECT_EQ(hits > 0, c.healthAfter != c.health || c.armorAfter != c.armor);
    const BattleInfo& record = *GameState::CurrentBattleInfo;
    EXPECT_FLOAT_EQ(record.PlayerDamage(), c.credited);
    EXPECT_EQ(targetHub.IsDead.Value(), c.dies);
    // A kill becomes a frag only together with credited damage: in the bot's row the target dies,
    // but no frag is expected.
    EXPECT_EQ(record.PlayerFrags(), c.dies && c.credited > 0.f ? 1 : 0);
    EXPECT_EQ(registry.IsActive(targetHub.hashCode), !c.dies);
    EXPECT_TRUE(registry.IsActive(shooterHub.hashCode));
    EXPECT_FALSE(shooterHub.IsDead.Value());
    EXPECT_EQ(shooter.GetComponent<CharacterHealth>()->CurrentHealth.Value(), 1000) << "nobody fired back";
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CombatArenaTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ArenaCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
