/*
 * Checks each map scene against what battles need from it: named root objects, spawn points, jump
 * obstacles, pick-up places, object pools and a navigation mesh. The parameterised fixture
 * registers the maps and loads one afresh for each test, and small helpers collect child positions
 * or walk the object tree. The geometric tests ask the mesh whether a place can be stood on or
 * reached, and physics whether it is free of solids. The plain tests at the end create their own
 * runtimes, to compare maps with each other or to load several in turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/MapObjectProperties.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/ActivePickableManagers.h"
#include "game/battle/flow/PickableObject.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"
#include "game/tutorial/HitableObjectTutorial.h"

namespace Script::Content {
namespace {

using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;

const char* const SpawnLists[] = {"SpawnPoints", "SpawnPointsDeathMatch", "SpawnPointsTeamA",
                                  "SpawnPointsTeamB"};

// The world positions of a root object's children.
std::vector<Vector3> ChildPositions(const GameObject& root) {
    // Only direct children count, in child order. A root without children gives an empty vector,
    // so callers that take front() rely on there being at least one child.
    std::vector<Vector3> points;
    for (const auto& child : root.Children()) {
        points.push_back(child->GetTransform().Position());
    }
    return points;
}

// Walks the tree depth first and lists the root itself before everything below it.
std::vector<GameObject*> Descendants(GameObject& root) {
    std::vector<GameObject*> all{&root};
    for (const auto& child : root.Children()) {
        const auto below = Descendants(*child);
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

// Joins the trees of all root objects in the active scene, so the result depends on which scene is
// loaded at the time of the call. The pointers are not owning and must not be used after another
// scene is loaded.
std::vector<GameObject*> AllObjects() {
    std::vector<GameObject*> all;
    for (GameObject* root : engine::SceneManager::GetActiveScene().RootObjects()) {
        const auto below = Descendants(*root);
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

// Every TEST_P below runs once per map name, each time with a new fixture and thus a new runtime.
class MapSceneTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        RegisterMapScenes();
        _runtime.LoadScene(GetParam());
    }

    // A root object of the loaded map; the test stops when it is missing.
    GameObject& Root(const char* name) {
        GameObject* root = engine::SceneManager::GetActiveScene().FindRoot(name);
        // ASSERT macros only work in functions that return void, so a missing root throws instead.
        // GoogleTest reports the exception as a failure of the running test, and callers can use
        // the reference without a check.
        if (root == nullptr) {
            throw std::runtime_error(GetParam() + " has no root object " + name);
        }
        return *root;
    }

    engine::testing::SteppedRuntime _runtime;
};

TEST_P(MapSceneTest, HoldsTheSceneContract) {
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), GetParam());
    for (const char* list : SpawnLists) {
        EXPECT_GE(Root(list).GetTransform().ChildCount(), 1) << list;
    }
    // Sixteen soldiers get a point each: the spawner uses as many points as its shortest list has, and
    // its common list is "SpawnPoints" followed by "SpawnPointsDeathMatch".
    const int common = Root("SpawnPoints").GetTransform().ChildCount() +
                       Root("SpawnPointsDeathMatch").GetTransform().ChildCount();
    // Only the sum matters for the common list: 10 points in one and 6 in the other are enough.
    // The team lists each need 16 of their own.
    EXPECT_GE(common, 16);
    EXPECT_GE(Root("SpawnPointsTeamA").GetTransform().ChildCount(), 16);
    EXPECT_GE(Root("SpawnPointsTeamB").GetTransform().ChildCount(), 16);

    GameObject& characters = Root(CharactersRootName);
    EXPECT_TRUE(characters.ActiveSelf());
    // The root has to be there but empty, as a map brings no characters of its own.
    EXPECT_EQ(characters.GetTransform().ChildCount(), 0);

    // Obstacles: trigger zones tagged "JumpObstacle", each with look objects to face.
    const auto obstacles = GameObject::FindGameObjectsWithTag("JumpObstacle");
    EXPECT_GE(obstacles.size(), 1u);
    for (GameObject* zone : obstacles) {
        const auto* trigger = zone->GetComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr) << zone->Name();
        EXPECT_TRUE(trigger->IsTrigger()) << zone->Name();
        EXPECT_GE(zone->GetTransform().ChildCount(), 2) << zone->Name() << " needs look objects";
    }

    // Characters and pick-ups carry "Shootable" and "Pickable"; a map object with either would be
    // taken for one. The pick-up pools' own instances are pick-ups, and the tutorial's targets take
    // bullets as characters do.
    for (GameObject* object : AllObjects()) {
        // Pick-ups and tutorial targets are handled first and skip the rest of the loop, because
        // the two checks at its end would reject the tags they must have.
        if (object->GetComponent<Managers::PickableObject>() != nullptr) {
            EXPECT_TRUE(object->CompareTag("Pickable")) << object->Name();
            continue;
        }
        if (object->GetComponent<Tutorial::HitableObjectTutorial>() != nullptr) {
            EXPECT_TRUE(object->CompareTag("Shootable")) << object->Name();
            continue;
        }
        EXPECT_FALSE(object->CompareTag("Shootable")) << object->Name();
        EXPECT_FALSE(object->CompareTag("Pickable")) << object->Name();
    }

    // Pick-up places: one spawner per kind, each with its points; the flag's only in flag capture.
    std::map<std::string, int> points;
    // Points are summed by type, so two spawners of one type with 2 and 3 places count as 5.
    for (const auto& spawner : Root("PickUps").Children()) {
        const auto* properties = spawner->GetComponent<engine::MapObjectProperties>();
        ASSERT_NE(properties, nullptr) << spawner->Name();
        EXPECT_GE(properties->GetInt("maxCount"), 1) << spawner->Name();
        points[properties->GetString("type")] += spawner->GetTransform().ChildCount();
    }
    for (const char* type : {"Ammo", "FirstAid", "Grenade", "Flag"}) {
        // Indexing a missing type yields 0, so a map without a spawner of that kind fails here
        // with the type's name.
        EXPECT_GE(points[type], 1) << type;
    }
}

TEST_P(MapSceneTest, SoldiersSpawnOnTheMeshClearOfGeometryAndOfEachOther) {
    // Everything below samples the mesh, so the test stops at once unless exactly one is loaded.
    ASSERT_EQ(NavMesh::ActiveDataCount(), 1);
    for (const char* list : SpawnLists) {
        const auto points = ChildPositions(Root(list));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3 p = points[i];
            NavMeshHit hit;
            ASSERT_TRUE(NavMesh::SamplePosition(p, hit, 0.3f, NavMesh::AllAreas)) << list << " " << i;
            // The search radius alone would accept a point 0.25 above or below the floor. This
            // tighter limit on height rejects it.
            EXPECT_LT(std::abs(hit.position.y - p.y), 0.15f) << list << " " << i << " stands on the floor";
            // An area's mask is one bit, at the area's index. A point on any other area, such as
            // one meant for jumping, gives a different bit and fails.
            EXPECT_EQ(hit.mask, 1 << NavMesh::GetAreaFromName("Walkable")) << list << " " << i;
            // A soldier's capsule (radius 0.35, 1.8 high, standing on the point) touches no solid.
            EXPECT_FALSE(engine::Physics::CheckSphere(p + Vector3{0, 0.45f, 0}, 0.4f,
                                                      engine::Physics::AllLayers,
                                                      engine::QueryTriggerInteraction::Ignore))
                << list << " " << i;
            // Together the two spheres stand in for the capsule: the first spans 0.05 to 0.85
            // above the point, this one 1.0 to 1.8. The lower one starts just off the ground so
            // that the floor itself is not a hit. Triggers are ignored, since they do not block
            // anyone.
            EXPECT_FALSE(engine::Physics::CheckSphere(p + Vector3{0, 1.4f, 0}, 0.4f,
                                                      engine::Physics::AllLayers,
                                                      engine::QueryTriggerInteraction::Ignore))
                << list << " " << i;
            // Starting at i + 1 checks each pair once and never a point against itself. Only
            // points of the same list are compared, so different lists may share a place.
            for (std::size_t j = i + 1; j < points.size(); ++j) {
                EXPECT_GE(Vector3::Distance(p, points[j]), 1.5f) << list << " " << i << " and " << j;
            }
        }
    }
}

TEST_P(MapSceneTest, EverySpawnListReachesEveryOtherWalkingOnly) {
    // Bots path over every area, or only over "Walkable" while reloading (no jumping then): both must
    // reach from any spawn point to any other.
    const int walkable = 1 << NavMesh::GetAreaFromName("Walkable");
    // Failures are counted and only the first five are printed. With 16 points in each of the four
    // lists there are 64 x 64 x 2 = 8192 paths, and one gap in the mesh could break thousands of
    // them.
    int faults = 0;
    for (const char* from : SpawnLists) {
        for (const char* to : SpawnLists) {
            for (const Vector3& a : ChildPositions(Root(from))) {
                for (const Vector3& b : ChildPositions(Root(to))) {
                    // Both masks are needed: a path over all areas may cross a jump, which the
                    // walkable mask rules out.
                    for (const int mask : {NavMesh::AllAreas, walkable}) {
                        NavMeshPath path;
                        const bool found = NavMesh::CalculatePath(a, b, mask, path);
                        // The order matters: the corners are read only after the path is known to
                        // be found and complete. The distance checks then catch a path whose ends
                        // were moved to mesh more than 0.3 away from the spawn points asked for.
                        if (!found || path.Status() != NavMeshPathStatus::PathComplete ||
                            Vector3::Distance(path.Corners().front(), a) > 0.3f ||
                            Vector3::Distance(path.Corners().back(), b) > 0.3f) {
                            if (++faults <= 5) {
                                ADD_FAILURE() << from << " (" << a.x << ", " << a.z << ") to " << to << " ("
                                              << b.x << ", " << b.z << ") mask " << mask;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(faults, 0);
}

// Standing where the mesh lets a soldier stand (on it, touching no solid).
bool CanStandAt(Vector3 p) {
    // The spheres are those of the spawn test, but the mesh must lie within 0.2 here instead of
    // 0.3. The point's height matters too, so callers should pass a position at foot level.
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, 0.2f, NavMesh::AllAreas) &&
           !engine::Physics::CheckSphere(p + Vector3{0, 0.45f, 0}, 0.4f, engine::Physics::AllLayers,
                                         engine::QueryTriggerInteraction::Ignore) &&
           !engine::Physics::CheckSphere(p + Vector3{0, 1.4f, 0}, 0.4f, engine::Physics::AllLayers,
                                         engine::QueryTriggerInteraction::Ignore);
}

TEST_P(MapSceneTest, AJumpOverAnObstacleLandsWhereASoldierCanStand) {
    // The jump moves a soldier along his facing by twice his distance to the look object he faces,
    // so from any spot in front of an obstacle facing a look object he lands as far beyond it.
    int approaches = 0;
    for (GameObject* zone : GameObject::FindGameObjectsWithTag("JumpObstacle")) {
        // The zone's forward axis is taken as the direction of the jump, so an obstacle has to be
        // turned to face across itself.
        const Vector3 across = zone->GetTransform().Forward();
        for (const Vector3& look : ChildPositions(*zone)) {
            // Start and landing points take their height from the look object. One placed higher
            // up would put both off the mesh, and every approach would be skipped as a place where
            // nobody can stand.
            EXPECT_LT(std::abs(look.y), 0.05f) << zone->Name() << ": look objects stand at foot height";
            for (const float side : {-1.f, 1.f}) {
                for (const float distance : {0.8f, 1.2f, 1.6f}) {
                    // With the look object at z = 0, across along +z, side 1 and distance 1.2, the
                    // soldier starts at z = -1.2 and lands at z = 1.2, a jump of 2.4 or twice the
                    // distance. Side -1 swaps the two, so the obstacle is tested from both
                    // directions.
                    const Vector3 from = look - across * (side * distance);
                    if (!CanStandAt(from)) {
                        continue;  // against a wall beside the obstacle: nobody stands there
                    }
                    ++approaches;
                    const Vector3 to = look + across * (side * distance);
                    EXPECT_TRUE(CanStandAt(to))
                        << zone->GetTransform().Parent()->GetGameObject().Name() << " from " << from.x << ", "
                        << from.z << " lands at " << to.x << ", " << to.z;
                }
            }
        }
    }
    // Without this the test would pass on a map with no obstacles, or with every approach blocked,
    // having checked nothing.
    EXPECT_GT(approaches, 0);
}

TEST_P(MapSceneTest, EveryPickUpPlaceIsReachable) {
    // One starting point is enough here, because the spawn list test already requires all spawn
    // points to reach one another.
    const Vector3 start = ChildPositions(Root("SpawnPointsTeamA")).front();
    for (const auto& spawner : Root("PickUps").Children()) {
        for (const Vector3& place : ChildPositions(*spawner)) {
            NavMeshPath path;
            ASSERT_TRUE(NavMesh::CalculatePath(start, place, NavMesh::AllAreas, path)) << spawner->Name();
            EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete)
                << spawner->Name() << " at " << place.x << ", " << place.y << ", " << place.z;
            // A complete path may still end beside the place that was asked for, so its last
            // corner must lie within 0.3 of it, height included.
            EXPECT_LT(Vector3::Distance(path.Corners().back(), place), 0.3f) << spawner->Name();
        }
    }
}

TEST_P(MapSceneTest, ThePoolsHoldTheirTemplatesAndTheSpawnersLayPickUpsOnTheirPlaces) {
    struct Pool {
        const char* name;
        const char* firstChild;
    };
    // Each pool is paired with the name its first child must have. The order of children is part
    // of the check: a template placed second would fail.
    const Pool pools[] = {{"PickableAmmoPool", "PickableAmmo"}, {"PickableFirstAidPool", "PickableFirstAid"},
                          {"PickableFlagPool", "PickableFlag"}, {"PickableGrenadePool", "PickableGrenade"},
                          {"ExplosionPool", "Explosion"},       {"GrenadePool", "Grenade"}};
    for (const Pool& pool : pools) {
        const GameObject& root = Root(pool.name);
        ASSERT_FALSE(root.Children().empty()) << pool.name;
        EXPECT_EQ(root.Children().front()->Name(), pool.firstChild);
    }

    // The scene runs two frames before the placed pick-ups are counted, so that the spawners have
    // had their turn.
    _runtime.StepFrames(2);
    ASSERT_NE(Managers::ActivePickableManagers::instance.Get(), nullptr);
    for (const auto& spawner : Root("PickUps").Children()) {
        const auto* properties = spawner->GetComponent<engine::MapObjectProperties>();
        ASSERT_NE(properties, nullptr) << spawner->Name();
        // A spawner with a "mode" property serves one game mode only, so its places are not held
        // to the count below.
        if (properties->Has("mode")) {
            continue;
        }
        int placed = 0;
        for (const auto& point : spawner->Children()) {
            // A laid pick-up is a child of its point, so the number of grandchildren is the number
            // of pick-ups placed.
            placed += point->GetTransform().ChildCount();
        }
        // The smaller number wins: a maxCount of 3 with 5 points lays 3, and a maxCount of 5 with
        // 2 points lays 2. The cast is needed because std::min takes two values of one type.
        EXPECT_EQ(placed,
                  std::min(properties->GetInt("maxCount"), static_cast<int>(spawner->Children().size())))
            << spawner->Name();
    }
    EXPECT_NE(Managers::ActivePickableManagers::instance->GetAnyTransform(Enums::PickableObjects::Ammo),
              nullptr);
    // No flag may be out, which also covers the spawners skipped above.
    EXPECT_EQ(Managers::ActivePickableManagers::instance->GetAnyTransform(Enums::PickableObjects::Flag),
              nullptr);
}

// The map name becomes the end of the test name, as in
// Maps/MapSceneTest.HoldsTheSceneContract/USSR_MP_Map. GoogleTest accepts only letters, digits and
// underscores there, and each name once, so map names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Maps, MapSceneTest, ::testing::ValuesIn(MapSceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(MapScenesTest, GameContentRegistersTheTutorialAndTheSixBattleMaps) {
    engine::testing::SteppedRuntime runtime;
    RegisterGameContent();
    const std::vector<std::string> expected{"Tutorial_Map",   "USSR_MP_Map",   "Egypet_MP_Map",
                                            "Germany_MP_Map", "France_MP_Map", "MilitaryBase_MP_Map",
                                            "Jungle_MP_Map"};
    // Comparing vectors checks the order as well as the names.
    EXPECT_EQ(MapSceneNames(), expected);
    for (const std::string& name : expected) {
        EXPECT_TRUE(engine::SceneRegistry::Has(name)) << name;
    }
}

TEST(MapScenesTest, EachMapHasItsOwnLayout) {
    // The solid geometry of each map, as a set of rounded collider positions.
    std::map<std::string, std::set<std::vector<int>>> layouts;
    // Each map gets its own runtime, which ends with the loop body. Only the integer positions are
    // kept, so nothing in layouts refers to a scene that is gone.
    for (const std::string& name : MapSceneNames()) {
        engine::testing::SteppedRuntime runtime;
        RegisterMapScenes();
        runtime.LoadScene(name);
        for (GameObject* object : AllObjects()) {
            const auto* collider = object->GetComponent<engine::Collider>();
            if (collider != nullptr && !collider->IsTrigger()) {
                // The casts cut towards zero, so 4.7 becomes 4 and -0.6 becomes 0. Colliders whose
                // centres fall on the same three integers count once, so the minimum of 10 below
                // means distinct positions.
                const Vector3 c = collider->GetBounds().Center();
                layouts[name].insert({static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z)});
            }
        }
        EXPECT_GE(layouts[name].size(), 10u) << name << " needs walls and cover";
    }
    for (auto a = layouts.begin(); a != layouts.end(); ++a) {
        // Starting after a compares each pair once: seven maps make 21 pairs.
        // std::set_intersection needs sorted input, which iterating over a std::set provides.
        for (auto b = std::next(a); b != layouts.end(); ++b) {
            std::vector<std::vector<int>> shared;
            std::set_intersection(a->second.begin(), a->second.end(), b->second.begin(), b->second.end(),
                                  std::back_inserter(shared));
            // Ground and the perimeter may coincide; the rest may not.
            EXPECT_LT(shared.size(), 8u) << a->first << " and " << b->first << " look alike";
        }
    }
}

TEST(MapScenesTest, ALoadedMapReplacesTheLastOnesMeshAndReusesItsBake) {
    engine::testing::SteppedRuntime runtime;
    RegisterMapScenes();
    runtime.LoadScene("USSR_MP_Map");
    NavMeshHit hit;
    // Inside a house of the village: no mesh there.
    const Vector3 houseInUssr{-25, 0, -18};
    EXPECT_FALSE(NavMesh::SamplePosition(houseInUssr, hit, 0.3f, NavMesh::AllAreas));

    runtime.LoadScene("Germany_MP_Map");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Germany_MP_Map");
    EXPECT_EQ(NavMesh::ActiveDataCount(), 1) << "the village's mesh went with its scene";
    // The same point was off the mesh in the first map, so finding it now shows that the new mesh
    // is the one being asked.
    EXPECT_TRUE(NavMesh::SamplePosition(houseInUssr, hit, 0.3f, NavMesh::AllAreas)) << "a street in the town";

    // The count is compared with itself and not with a fixed number, because other tests in the
    // same process may already have baked these maps.
    const int bakes = engine::NavMeshBuilder::BakeCount();
    runtime.LoadScene("USSR_MP_Map");
    EXPECT_EQ(engine::NavMeshBuilder::BakeCount(), bakes) << "the same map file bakes once per process";
    // The reused bake must give the same answer as the first load did, and not that of the map
    // loaded in between.
    EXPECT_FALSE(NavMesh::SamplePosition(houseInUssr, hit, 0.3f, NavMesh::AllAreas));
    EXPECT_EQ(NavMesh::ActiveDataCount(), 1);
}

TEST(MapScenesTest, AMissingMapFileStillGivesTheCharactersRoot) {
    engine::testing::SteppedRuntime runtime;
    // The capture has to exist before the load, since the message is logged while the scene is
    // built.
    engine::testing::LogCapture log;
    // The scene is registered by hand under a name that has no map file, so the load itself works
    // and only the building of the map falls short.
    engine::SceneRegistry::Register("Nowhere_MP_Map", [] { BuildMapScene("Nowhere_MP_Map"); });
    runtime.LoadScene("Nowhere_MP_Map");
    EXPECT_NE(engine::SceneManager::GetActiveScene().FindRoot(CharactersRootName), nullptr);
    EXPECT_TRUE(log.Contains("[Maps] The map scene Nowhere_MP_Map has no usable map file"));
    EXPECT_EQ(NavMesh::ActiveDataCount(), 0);
}

TEST(MapScenesTest, TheTutorialHasItsTrainingStations) {
    engine::testing::SteppedRuntime runtime;
    RegisterMapScenes();
    runtime.LoadScene("Tutorial_Map");
    for (const char* name : {"HitTargets/TargetUpper", "HitTargets/TargetLower", "Barrier",
                             "HitTargetsMessageTrigger", "FinishTrigger"}) {
        EXPECT_NE(GameObject::Find(name), nullptr) << name;
    }
    for (const char* trigger : {"HitTargetsMessageTrigger", "FinishTrigger"}) {
        // The component is asserted before it is used, so a trigger without a collider stops the
        // test instead of crashing it.
        ASSERT_NE(GameObject::Find(trigger)->GetComponent<engine::Collider>(), nullptr) << trigger;
        EXPECT_TRUE(GameObject::Find(trigger)->GetComponent<engine::Collider>()->IsTrigger()) << trigger;
    }
    // The barrier stands in the way until the targets open it: solid, yet not baked into the mesh,
    // so the finish can be reached once it is gone (over the jump).
    const Vector3 start = ChildPositions(*GameObject::Find("SpawnPointsTeamA")).front();
    NavMeshPath path;
    // The trigger's position is lowered by 1 to bring the end of the path down to the floor: a
    // trigger at height 1 gives a target at height 0.
    ASSERT_TRUE(NavMesh::CalculatePath(
        start, GameObject::Find("FinishTrigger")->GetTransform().Position() - Vector3{0, 1, 0},
        NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    engine::RaycastHit hit;
    // The ray runs at height 1 from z = -3 to z = 2. The Barrier must be its nearest hit, so
    // nothing solid may stand in front of it on that line.
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, -3}, {0, 0, 1}, 5.f, hit));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "Barrier");
}

}  // namespace
}  // namespace Script::Content
