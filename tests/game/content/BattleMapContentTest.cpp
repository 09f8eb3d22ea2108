/*
 * Loads battle maps into a stepped runtime and checks their match objects, their navigation paths
 * and how their contents change with the match mode. A test registers the scenes with the content
 * it wants, sets the match record where the mode matters, loads the map, and then inspects root
 * objects and the managers' static instances. The match record is global state shared with other
 * tests, so whoever changes it puts a usable one back. One group runs once for each battle map;
 * the rest use chosen maps, a small map text or a single object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/MapLoader.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterMovements.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/ActivePickableManagers.h"
#include "game/battle/flow/AdaptiveQuality.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/flow/MatchModeObjects.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/flow/SpawnPickableObjectsManager.h"
#include "game/content/Characters.h"
#include "game/content/Combat.h"
#include "game/content/Maps.h"
#include "tests/game/data/PrefsTestFixture.h"

// What a battle map holds for a match beside its geometry: the spawner with its lists, the registry, the
// adaptive quality, and the flag's places only in flag capture.
namespace Script::Content {
namespace {

using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Transform;
using engine::Vector3;
using Enums::MatchMode;
using Enums::PlayersCount;
using Managers::GameState;

// Returns the direct children in hierarchy order, inactive ones included. A missing root is
// recorded as a failure but does not stop the caller, which goes on with an empty list; callers
// that need points therefore also assert that the list is not empty.
std::vector<Transform*> Children(const char* rootName) {
    std::vector<Transform*> children;
    GameObject* root = engine::SceneManager::GetActiveScene().FindRoot(rootName);
    if (root == nullptr) {
        ADD_FAILURE() << "no root object " << rootName;
        return children;
    }
    for (int i = 0; i < root->GetTransform().ChildCount(); ++i) {
        children.push_back(root->GetTransform().GetChild(i));
    }
    return children;
}

// Counts instead of finding, so that a second object of the same name shows up as 2 where a lookup
// would simply return one of them.
int CountRoots(const char* name) {
    int count = 0;
    for (GameObject* root : engine::SceneManager::GetActiveScene().RootObjects()) {
        count += root->Name() == name ? 1 : 0;
    }
    return count;
}

// Each test plays on a fresh device, with a match record of the given mode.
class BattleMapTest : public prefs_testing::PrefsTest {
  protected:
    // Call it before loading the scene, so that the record is already in place when the map's
    // objects start and look at the mode.
    void Play(MatchMode mode, PlayersCount count = PlayersCount::EightXEight) {
        GameState::CurrentBattleInfo = std::make_shared<Data::BattleInfo>(mode, count);
    }

    void TearDown() override {
        // The record outlives the fixture, so a plain team match replaces it; otherwise a later
        // test in the same process would inherit this test's mode.
        GameState::CurrentBattleInfo =
            std::make_shared<Data::BattleInfo>(MatchMode::TeamMatch, PlayersCount::EightXEight);
        PrefsTest::TearDown();
    }

    engine::testing::SteppedRuntime _runtime;
};

// The parameter interface is mixed in separately because the base fixture also serves tests that
// take no map parameter.
class BattleMapContentTest : public BattleMapTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BattleMapContentTest, TheSpawnerHoldsTheMapsPointListsAndTheCharactersRoot) {
    RegisterMapScenes();
    _runtime.LoadScene(GetParam());
    ASSERT_EQ(CountRoots(SpawnerObjectName), 1);
    Managers::MapLocalSpawner* spawner = Managers::MapLocalSpawner::instance;
    ASSERT_NE(spawner, nullptr) << "the spawner woke with the map";

    std::vector<Transform*> common = Children("SpawnPoints");
    const std::vector<Transform*> deathMatch = Children("SpawnPointsDeathMatch");
    // The vectors are compared element by element as pointers, so order counts: with 3 common and
    // 2 death match points, the spawner's list must hold the 3 first and then the 2.
    common.insert(common.end(), deathMatch.begin(), deathMatch.end());
    ASSERT_FALSE(common.empty());
    EXPECT_EQ(spawner->spawnPoint, common) << "\"SpawnPoints\" and then \"SpawnPointsDeathMatch\"";
    EXPECT_EQ(spawner->spawnPointTeamA, Children("SpawnPointsTeamA"));
    EXPECT_EQ(spawner->spawnPointTeamB, Children("SpawnPointsTeamB"));
    // Two empty lists would pass the comparisons above, so each team is also required to have at
    // least one point.
    EXPECT_FALSE(spawner->spawnPointTeamA.empty());
    EXPECT_FALSE(spawner->spawnPointTeamB.empty());
    ASSERT_NE(spawner->charactersRoot, nullptr);
    EXPECT_EQ(spawner->charactersRoot->GetGameObject().Name(), CharactersRootName);
    // No parent means the characters root lies at the top of the scene, so spawned characters do
    // not take on another object's transform.
    EXPECT_EQ(spawner->charactersRoot->Parent(), nullptr);

    ASSERT_EQ(CountRoots(RegistryObjectName), 1);
    EXPECT_NE(Managers::ActiveCharactersManager::instance.Get(), nullptr);
    ASSERT_EQ(CountRoots(AdaptiveQualityObjectName), 1);
    EXPECT_NE(GameObject::Find(AdaptiveQualityObjectName)->GetComponent<Utils::AdaptiveQuality>(), nullptr);
}

TEST_P(BattleMapContentTest, EverySpawnPointReachesTheOtherTeamsAndTheCommonPointsOnWalkableGround) {
    RegisterMapScenes();
    _runtime.LoadScene(GetParam());
    const Managers::MapLocalSpawner* spawner = Managers::MapLocalSpawner::instance;
    ASSERT_NE(spawner, nullptr);
    // Path queries take a bit mask of areas, not an index: area 0 gives mask 1, area 3 gives mask
    // 8. Limiting it to walkable ground makes a route through any other area fail here.
    const int walkable = 1 << NavMesh::GetAreaFromName("Walkable");
    ASSERT_EQ(walkable, 1 << NavMesh::WalkableArea);
    struct Leg {
        const char* name;
        const std::vector<Transform*>& from;
        const std::vector<Transform*>& to;
    };
    // The three legs form a ring, so each group serves once as start and once as goal. Within a
    // leg every start is paired with every goal: 4 points against 5 make 20 paths.
    const Leg legs[] = {{"team A to team B", spawner->spawnPointTeamA, spawner->spawnPointTeamB},
                        {"team B to common", spawner->spawnPointTeamB, spawner->spawnPoint},
                        {"common to team A", spawner->spawnPoint, spawner->spawnPointTeamA}};
    for (const Leg& leg : legs) {
        for (const Transform* a : leg.from) {
            for (const Transform* b : leg.to) {
                NavMeshPath path;
                ASSERT_TRUE(NavMesh::CalculatePath(a->Position(), b->Position(), walkable, path)) << leg.name;
                // A found path is not enough by itself. It must be complete, and its last corner
                // must lie within 0.3 units of the goal, which catches a point placed off the mesh
                // or at the wrong height.
                EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete) << leg.name;
                EXPECT_LT(Vector3::Distance(path.Corners().back(), b->Position()), 0.3f) << leg.name;
            }
        }
    }
}

// Walks a soldier's body the way a bot walks: a path from where it stands every decision tick, straight at
// the next corner, a corner within 1 unit counting as reached. True when it came within 1 unit of `goal`
// (on the ground plan) before `seconds` of game time ran out.
bool WalksLikeABot(engine::testing::SteppedRuntime& runtime, GameObject& soldier, Vector3 goal,
                   double seconds) {
    auto& body = *soldier.GetComponent<engine::KinematicBody>();
    const double end = runtime->GameTime() + seconds;
    // Zero makes the first pass of the loop plan a path at once.
    double nextPath = 0.0;
    NavMeshPath path;
    // Corner 0 is the place the path starts from, so steering begins at corner 1, here and after
    // each new path.
    std::size_t corner = 1;
    bool hasPath = false;
    while (runtime->GameTime() < end) {
        const Vector3 p = soldier.GetTransform().Position();
        // Height is left out, so a goal marker floating above the ground can still be reached.
        const Vector3 left{goal.x - p.x, 0.f, goal.z - p.z};
        if (left.SqrMagnitude() < 1.f) {
            return true;
        }
        if (runtime->GameTime() >= nextPath) {
            nextPath = runtime->GameTime() + Bot::BotAi::DecisionTickSeconds;
            hasPath = NavMesh::CalculatePath(p, goal, NavMesh::AllAreas, path);
            corner = 1;
        }
        Vector3 direction;
        if (hasPath) {
            // Several close corners can be passed in one frame, but the last one is never skipped:
            // with 4 corners the index stops at 3, leaving something to steer at until the goal
            // test succeeds. Unlike the goal test, this distance includes height.
            while (corner + 1 < path.Corners().size() &&
                   (path.Corners()[corner] - p).SqrMagnitude() < Bot::BotAi::CornerReachedSqr) {
                ++corner;
            }
            if (corner < path.Corners().size()) {
                const Vector3 to = path.Corners()[corner] - p;
                // Height is dropped before normalising, so a slope does not reduce the horizontal
                // speed: an offset of (3, 2, 4) becomes (0.6, 0, 0.8).
                direction = Vector3{to.x, 0.f, to.z}.Normalized();
            }
        }
        const float speed = Characters::CharacterMovements::MoveSpeedMultiplier;
        // The steady downward speed equals the walking speed, enough to keep the body on the
        // ground down a 45 degree slope. It also applies while there is no path.
        body.SetVelocity({direction.x * speed, -speed, direction.z * speed});
        runtime.StepFrames(1);
    }
    return false;
}

// What the navigation mesh offers, a soldier's body must be able to walk: no path may lead over a ledge
// (such as the side of a ramp) that the capsule cannot step onto, or a bot pushes against it for ever.
TEST_P(BattleMapContentTest, ASoldierWalkingAsABotReachesEveryPickUpPlaceFromBothTeamsSpawns) {
    // Geometry only: nobody else moves, and no match ends under the walker.
    RegisterMapScenes(MapContent::GeometryOnly);
    _runtime.LoadScene(GetParam());
    // Without navigation data every path query below would be meaningless, so the test stops here.
    ASSERT_GT(NavMesh::ActiveDataCount(), 0);
    std::vector<Transform*> places;
    // Two levels are walked: the children of the root are kinds of pick-up, and their children are
    // the places themselves.
    for (Transform* kind : Children("PickUps")) {
        for (int i = 0; i < kind->ChildCount(); ++i) {
            places.push_back(kind->GetChild(i));
        }
    }
    ASSERT_FALSE(places.empty());
    const std::vector<Transform*> teamA = Children("SpawnPointsTeamA");
    const std::vector<Transform*> teamB = Children("SpawnPointsTeamB");
    ASSERT_FALSE(teamA.empty());
    ASSERT_FALSE(teamB.empty());

    GameObject& soldier = GameObject::Create("Walker");
    soldier.AddComponent<engine::KinematicBody>().SetSlopeLimit(45.f);
    auto& capsule = soldier.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(SoldierRadius);
    capsule.SetHeight(SoldierHeight);
    // The centre sits at half the height, which puts the object's origin at the soles, so setting
    // its position to a spawn point stands it on the ground instead of half inside it.
    capsule.SetCenter({0.f, SoldierHeight / 2.f, 0.f});
    // The last spawn point of each team stands for its side, so the number of walks is twice the
    // number of places.
    for (const Transform* spawn : {teamA.back(), teamB.back()}) {
        const Vector3 start = spawn->Position();
        for (const Transform* place : places) {
            // One body is used for all walks and put back at the start each time, so a walk that
            // got stuck does not spoil the next.
            soldier.GetTransform().SetPosition(start);
            NavMeshPath path;
            ASSERT_TRUE(NavMesh::CalculatePath(start, place->Position(), NavMesh::AllAreas, path));
            float length = 0.f;
            for (std::size_t i = 1; i < path.Corners().size(); ++i) {
                length += Vector3::Distance(path.Corners()[i - 1], path.Corners()[i]);
            }
            // Twice the time the path takes at full speed, plus 3 s so that short paths are not
            // cut off. At a speed of 5, for example, a path of 30 units gets 2 * 30 / 5 + 3 = 15
            // s.
            const double allowed = 2.0 * length / Characters::CharacterMovements::MoveSpeedMultiplier + 3.0;
            EXPECT_TRUE(WalksLikeABot(_runtime, soldier, place->Position(), allowed))
                << "from " << start.x << ", " << start.z << " to " << place->GetGameObject().Name() << " at "
                << place->Position().x << ", " << place->Position().z << ": stuck at "
                << soldier.GetTransform().Position().x << ", " << soldier.GetTransform().Position().z;
        }
    }
}

TEST_P(BattleMapContentTest, TheFlagIsLaidOutOnlyInFlagCapture) {
    struct Case {
        MatchMode mode;
        bool flag;
    };
    const Case cases[] = {{MatchMode::DeathMatch, false},
                          {MatchMode::TeamMatch, false},
                          {MatchMode::CaptureFlagTeam, true},
                          {MatchMode::CapturePointsTeam, false}};
    // Geometry only: what is tested is the map's own objects, whatever the spawner later does.
    RegisterMapScenes(MapContent::GeometryOnly);
    for (const Case& c : cases) {
        SCOPED_TRACE(Enums::ToString(c.mode));
        // The mode is set before the load in every round, since the same map is loaded again for
        // each mode in one runtime.
        Play(c.mode);
        _runtime.LoadScene(GetParam());
        _runtime.StepFrames(2);  // the spawners start; a pick-up registers on the frame after

        GameObject* flagPlace = nullptr;
        for (Transform* place : Children("PickUps")) {
            auto* spawner = place->GetGameObject().GetComponent<Managers::SpawnPickableObjectsManager>();
            ASSERT_NE(spawner, nullptr) << place->GetGameObject().Name();
            // The flag's place is found by its type and may be inactive; every other kind must be
            // active whatever the mode.
            if (spawner->type == Enums::PickableObjects::Flag) {
                flagPlace = &place->GetGameObject();
            } else {
                EXPECT_TRUE(place->GetGameObject().ActiveSelf()) << place->GetGameObject().Name();
            }
        }
        ASSERT_NE(flagPlace, nullptr) << "every map has the flag's places";
        ASSERT_NE(flagPlace->GetComponent<Managers::MatchModeObjects>(), nullptr);
        EXPECT_EQ(flagPlace->GetComponent<Managers::MatchModeObjects>()->Mode, MatchMode::CaptureFlagTeam);
        // The place and its mode component exist in all four modes, and only the active state
        // differs.
        EXPECT_EQ(flagPlace->ActiveSelf(), c.flag);
        const auto& pickables = Managers::ActivePickableManagers::instance;
        ASSERT_NE(pickables.Get(), nullptr);
        // An inactive place must register no flag, so that a search for one finds nothing outside
        // flag capture. The three other kinds are found in every mode.
        EXPECT_EQ(pickables->GetAnyTransform(Enums::PickableObjects::Flag) != nullptr, c.flag);
        EXPECT_NE(pickables->GetAnyTransform(Enums::PickableObjects::Ammo), nullptr);
        EXPECT_NE(pickables->GetAnyTransform(Enums::PickableObjects::FirstAid), nullptr);
        EXPECT_NE(pickables->GetAnyTransform(Enums::PickableObjects::Grenade), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(BattleMaps, BattleMapContentTest,
                         ::testing::ValuesIn(Utils::SceneLoader::BattleMaps),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(BattleMapTest, TheTutorialAndABareMapCarryNoMatch) {
    struct Case {
        const char* scene;
        MapContent content;
        bool quality;
        // The tutorial's spawner places only the player's soldier; no registry decides anything there.
        bool spawner;
    };
    // The order is part of the test. The first case leaves a spawner behind, so the second passes
    // only if the static instance is cleared when the scene changes; the third loads the first map
    // again and shows that registering anew replaces its earlier content.
    const Case cases[] = {{"Tutorial_Map", MapContent::Battle, true, true},
                          {"USSR_MP_Map", MapContent::GeometryOnly, false, false},
                          {"Tutorial_Map", MapContent::GeometryOnly, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        RegisterMapScenes(c.content);
        _runtime.LoadScene(c.scene);
        EXPECT_EQ(CountRoots(SpawnerObjectName), c.spawner ? 1 : 0);
        EXPECT_EQ(Managers::MapLocalSpawner::instance != nullptr, c.spawner);
        EXPECT_EQ(CountRoots(RegistryObjectName), 0);
        EXPECT_EQ(Managers::ActiveCharactersManager::instance.Get(), nullptr);
        EXPECT_EQ(CountRoots(AdaptiveQualityObjectName), c.quality ? 1 : 0);
        // The characters root is expected in all cases, even on a map with geometry only.
        EXPECT_EQ(CountRoots(CharactersRootName), 1);
    }
    EXPECT_FALSE(IsBattleMap("Tutorial_Map"));
    EXPECT_TRUE(IsBattleMap("Jungle_MP_Map"));
}

TEST_F(BattleMapTest, TheQualityOfABattleMapAdaptsToSlowFrames) {
    // A slow device: 20 frames a second, below the 30 that quality mode wants.
    engine::testing::SteppedRuntime slow(engine::RuntimeSettings{.simulatedFrameSeconds = 0.05});
    // Starts one level above the lowest, so there is a level to fall to.
    engine::QualitySettings::SetQualityLevel(1);
    RegisterMapScenes(MapContent::Battle);
    Play(MatchMode::TeamMatch);
    slow.LoadScene("Germany_MP_Map");
    // Ten frames of 0.05 s make half a second of slow play; the ten after them bring it to a full
    // second, by which time the level must have dropped.
    slow.StepFrames(10);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1) << "ten slow frames are not enough";
    slow.StepFrames(10);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine::PlayerPrefs::FindInt("BattleQualityLevel"), 0) << "the next battle starts with it";
}

TEST(MapPickUpPlacesTest, APlaceForAnUnknownModeIsLeftOutWithAMessage) {
    engine::testing::SteppedRuntime runtime;
    // Created before the map is installed, so that it catches the message logged during the
    // installation.
    engine::testing::LogCapture log;
    RegisterCombatTemplates();
    // Two places of the same shape: Odd names a mode that does not exist, Ammo names none. Ammo
    // stands second, so its spawner also shows that the bad place does not stop the work on those
    // after it.
    const char* text = R"({"navigation": false, "objects": [{"name": "PickUps", "children": [
        {"name": "Odd", "properties": {"type": "Flag", "maxCount": 1, "mode": "KingOfTheHill"},
         "children": [{"name": "Point_0"}]},
        {"name": "Ammo", "properties": {"type": "Ammo", "maxCount": 1}, "children": [{"name": "Point_0"}]}]}]})";
    engine::MapLoadResult result;
    ASSERT_TRUE(engine::MapLoader::LoadFromText(text, "test", result));
    InstallMapCombatObjects(result.roots);
    // The object itself stays in the scene; it merely gets neither a spawner nor a mode component.
    GameObject* odd = GameObject::Find("PickUps/Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetComponent<Managers::SpawnPickableObjectsManager>(), nullptr);
    EXPECT_EQ(odd->GetComponent<Managers::MatchModeObjects>(), nullptr);
    EXPECT_TRUE(log.Contains("[Maps] The pick-up place Odd names the unknown match mode \"KingOfTheHill\""));
    EXPECT_NE(GameObject::Find("PickUps/Ammo")->GetComponent<Managers::SpawnPickableObjectsManager>(),
              nullptr);
}

TEST(MatchModeObjectsTest, ShowsItsObjectOnlyInItsMode) {
    struct Case {
        std::shared_ptr<Data::BattleInfo> battle;
        bool shown;
    };
    // With no match record at all the object is hidden, just as in a match of another mode.
    const Case cases[] = {
        {std::make_shared<Data::BattleInfo>(MatchMode::CaptureFlagTeam, PlayersCount::EightXEight), true},
        {std::make_shared<Data::BattleInfo>(MatchMode::TeamMatch, PlayersCount::EightXEight), false},
        {nullptr, false}};
    // This test has no fixture to reset the global record, so it keeps the old one and puts it
    // back after the loop.
    const auto kept = GameState::CurrentBattleInfo;
    for (const Case& c : cases) {
        // A new runtime for each case keeps the object of one case out of the next.
        engine::testing::SteppedRuntime runtime;
        GameState::CurrentBattleInfo = c.battle;
        GameObject& object = GameObject::Create("FlagOnly");
        // The mode is assigned after the component has been added, so the component has to read it
        // in the frame stepped below, not at the moment it is created.
        object.AddComponent<Managers::MatchModeObjects>().Mode = MatchMode::CaptureFlagTeam;
        runtime.StepFrames(1);
        EXPECT_EQ(object.ActiveSelf(), c.shown);
    }
    GameState::CurrentBattleInfo = kept;
}

}  // namespace
}  // namespace Script::Content
