/*
 * Tests the recorder that turns a battle into a list of events and a digest. Play stages a short
 * scripted fight in a bare scene, spreading the actions over frames, and returns what was
 * recorded. The tests compare that with the expected events or with the digest of another run.
 * Play swaps in its own battle record and puts the previous one back, so it can be run several
 * times within a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/content/Characters.h"
#include "game/content/Maps.h"
#include "tests/support/battle/BattleEventRecorder.h"

namespace battle_testing {
namespace {

using engine::GameObject;
using Script::Characters::CharacterDependencies;
using Script::Characters::CharacterHealth;
using Script::Enums::MatchMode;
using Script::Enums::PlayersCount;
using Script::Enums::Team;
using Script::Managers::GameState;

// The inputs a run can vary; everything else in Play is fixed, so equal scenarios should give
// equal recordings.
struct Scenario {
    int damage = 120;
    Team flagTeam = Team::A;
};

struct Recorded {
    std::vector<BattleEvent> events;
    std::uint64_t digest = 0;
};

// Two soldiers under the characters' root of a bare scene: one is hit, one fires three rounds, one dies,
// a team scores a flag point and the match is decided; the recorder watches every frame.
Recorded Play(const Scenario& script) {
    // The current battle record is static, so it is kept here and put back once the block below
    // has destroyed the runtime and the recorder.
    const auto kept = GameState::CurrentBattleInfo;
    GameState::CurrentBattleInfo =
        std::make_shared<Script::Data::BattleInfo>(MatchMode::CaptureFlagTeam, PlayersCount::OneXOne);
    Recorded recorded;
    {
        // Declared ahead of the runtime, so it is destroyed after it and outlives what it is
        // attached to.
        BattleEventRecorder recorder;
        engine::testing::SteppedRuntime runtime;
        Script::Content::RegisterCharacters();
        GameObject& ground = GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        // The box is 1 thick and centred at -0.5, so its top lies at y = 0, the height at which
        // the soldiers are placed.
        ground.AddComponent<engine::BoxCollider>().SetSize({50.f, 1.f, 50.f});
        GameObject& root = GameObject::Create(Script::Content::CharactersRootName);
        // Attached while the root is still empty, so that both soldiers arrive under the
        // recorder's eyes.
        recorder.Attach(runtime.Get());

        std::vector<CharacterDependencies*> hubs;
        for (int id = 0; id < 2; ++id) {
            GameObject* soldier = engine::Objects::Instantiate(
                Script::Content::MainPlayerTemplate, engine::Vector3{id * 4.f, 0.f, 1.5f},
                engine::Quaternion::Identity(), &root.GetTransform());
            auto& hub = *soldier->GetComponent<CharacterDependencies>();
            // Id and team are set before the first frame, so the spawn events can carry them:
            // soldier 1 is on team B at x = 4.
            hub.Id = id;
            hub.team = id == 0 ? Team::A : Team::B;
            soldier->GetComponent<CharacterHealth>()->Initialize();
            hubs.push_back(&hub);
        }
        runtime.StepFrames(2);

        hubs[1]->characterHealth->TakeDamage(script.damage, {4.f, 1.f, 1.5f}, false, false, false, -1, false);
        runtime.StepFrames(1);
        // The full magazine gets a frame of its own as the starting point. The fall from 30 to 27
        // in the next one is then expected as a single shot event of 3 rounds.
        hubs[0]->weapons->ActiveWeaponMagazine.SetValue(30);
        runtime.StepFrames(1);
        hubs[0]->weapons->ActiveWeaponMagazine.SetValue(27);
        runtime.StepFrames(1);
        hubs[1]->characterHealth->Death({4.f, 1.f, 1.5f});
        // Falls in the same frame as the death; the test expects the death to be written down
        // first.
        GameState::CurrentBattleInfo->TeamFlagScore.AddScore(script.flagTeam);
        runtime.StepFrames(1);
        GameState::CurrentBattleInfo->SetMatchResultValue(Script::Enums::MatchResult::Win);
        runtime.StepFrames(2);
        // Copied out while the recorder still exists, as it ends with this block.
        recorded = {recorder.Events(), recorder.Digest()};
    }
    GameState::CurrentBattleInfo = kept;
    return recorded;
}

// Reduces the events to their kinds, so that their number and order can be compared in one
// assertion.
std::vector<BattleEventKind> Kinds(const std::vector<BattleEvent>& events) {
    std::vector<BattleEventKind> kinds;
    for (const BattleEvent& event : events) {
        kinds.push_back(event.kind);
    }
    return kinds;
}

TEST(BattleEventRecorderTest, WritesDownSpawnsHitsShotsDeathsFlagPointsAndTheResult) {
    const Recorded recorded = Play({});
    const std::vector<BattleEventKind> expected{BattleEventKind::Spawn,      BattleEventKind::Spawn,
                                                BattleEventKind::Hit,        BattleEventKind::Shot,
                                                BattleEventKind::Death,      BattleEventKind::FlagPoint,
                                                BattleEventKind::MatchResult};
    // An ASSERT, since the fixed indices below rely on exactly these seven events.
    ASSERT_EQ(Kinds(recorded.events), expected);
    for (const BattleEvent& event : recorded.events) {
        SCOPED_TRACE(Describe(event));
    }
    // The second soldier is the one checked because its x is not zero: 4.0 becomes 40 and 1.5
    // becomes 15.
    const BattleEvent& spawn = recorded.events[1];
    EXPECT_EQ(spawn.character, 1);
    EXPECT_EQ(spawn.team, Team::B);
    EXPECT_EQ(spawn.x, 40) << "decimetres";
    EXPECT_EQ(spawn.z, 15);
    EXPECT_GT(spawn.value, 0) << "its health";

    const BattleEvent& hit = recorded.events[2];
    EXPECT_EQ(hit.character, 1);
    EXPECT_EQ(hit.value, 120) << "health and armour lost together";
    // The spawn is written down in the first of the two opening frames and the hit in the frame
    // after them, so they lie two apart.
    EXPECT_EQ(hit.frame, spawn.frame + 2);
    EXPECT_EQ(recorded.events[3].character, 0);
    EXPECT_EQ(recorded.events[3].value, 3) << "rounds fired";
    EXPECT_EQ(recorded.events[4].character, 1);
    EXPECT_EQ(recorded.events[5].team, Team::A);
    EXPECT_EQ(recorded.events[5].value, 1);
    EXPECT_EQ(recorded.events[6].value, static_cast<int>(Script::Enums::MatchResult::Win));
}

TEST(BattleEventRecorderTest, TheSameBattleGivesTheSameDigestAndAnyDifferenceAnother) {
    const Recorded first = Play({});
    const Recorded again = Play({});
    // The events are compared as well as the digests, so a mismatch shows which event differs and
    // not just two unequal numbers.
    EXPECT_EQ(again.events, first.events);
    EXPECT_EQ(again.digest, first.digest);

    struct Case {
        const char* what;
        Scenario script;
    };
    // Each case changes one field and leaves the other at its default: 121 against 120 damage, or
    // team B against team A. Even a difference of one point has to reach the digest.
    const Case changes[] = {{"another damage", {.damage = 121}},
                            {"another team scoring", {.flagTeam = Team::B}}};
    for (const Case& change : changes) {
        EXPECT_NE(Play(change.script).digest, first.digest) << change.what;
    }
}

}  // namespace
}  // namespace battle_testing
