/*
 * Feeds JSON maps to MapLoader and checks what comes out: scene objects, colliders, property bags
 * and a baked navigation mesh. A load fills a MapLoadResult with the root objects and the
 * navigation surface, while the tests find deeper objects by path through the active scene and
 * query the mesh through the static NavMesh calls. Each test therefore starts its own
 * SteppedRuntime before it loads, since the scene and the active meshes belong to the current
 * runtime. Two of the tests share SmallMap, so moving anything in it shifts numbers in both. The
 * failure tests capture the log, because the reason for a refusal is checked there.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/MapLoader.h"
#include "engine/nav/MapObjectProperties.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

// A 20 x 20 floor; a wall along z at x = 0 leaving a gap at z > 6; a rotated group with a trigger
// zone and two marker points; an inactive crate; a door (left out of the bake) in the gap.
constexpr const char* SmallMap = R"({
  "name": "Small",
  "objects": [
    { "name": "Ground", "position": [0, -0.5, 0], "collider": { "shape": "box", "size": [20, 1, 20] } },
    { "name": "Walls", "children": [
      { "name": "Wall", "position": [0, 1.5, -2], "navArea": "Not Walkable",
        "layer": "Ignore Raycast",
        "collider": { "shape": "box", "size": [0.5, 3, 16] } } ] },
    { "name": "Group", "position": [5, 0, 5], "rotation": [0, 90, 0], "children": [
      { "name": "Zone", "tag": "JumpObstacle", "position": [0, 1, 2],
        "collider": { "shape": "box", "size": [2, 2, 2], "trigger": true },
        "properties": { "kind": "Ammo", "maxCount": 3, "weight": 1.5, "open": true },
        "children": [ { "name": "Point_0" }, { "name": "Point_1", "position": [1, 0, 0] } ] } ] },
    { "name": "Crate", "active": false, "position": [-5, 1, -5],
      "collider": { "shape": "box", "size": [4, 2, 4] } },
    { "name": "Post", "position": [5, 1, -6], "collider": { "shape": "capsule", "radius": 0.3, "height": 2 } },
    { "name": "Ball", "position": [-6, 0.5, 6], "collider": { "shape": "sphere", "radius": 0.5 } },
    { "name": "Door", "position": [0, 1.5, 8], "navArea": "None",
      "collider": { "shape": "box", "size": [0.5, 3, 4] } }
  ]
})";

// Walks SmallMap from the root list down to single components. The ASSERT lines guard the pointers
// used after them: a failed one leaves the test at once, where an EXPECT would carry on into a
// null dereference.
TEST(MapLoaderTest, BuildsTheHierarchyWithTransformsTagsLayersCollidersAndProperties) {
    testing::SteppedRuntime runtime;
    MapLoadResult result;
    ASSERT_TRUE(MapLoader::LoadFromText(SmallMap, "Small", result));
    // Seven objects stand at the top level of the JSON. The inactive crate counts, nested children
    // don't, and neither does the Navigation object, which is reported separately in
    // result.navigation.
    ASSERT_EQ(result.roots.size(), 7u);
    EXPECT_EQ(result.roots[1]->Name(), "Walls");
    ASSERT_NE(result.navigation, nullptr);
    EXPECT_EQ(result.navigation->GetGameObject().Name(), "Navigation");

    GameObject* zone = GameObject::Find("Group/Zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->Tag(), "JumpObstacle");
    // (0, 1, 2) turned 90 degrees about y lands at (+2, 1, 0) from the group.
    const Vector3 zonePosition = zone->GetTransform().Position();
    EXPECT_NEAR(zonePosition.x, 7.f, 1e-4f);
    EXPECT_NEAR(zonePosition.y, 1.f, 1e-4f);
    EXPECT_NEAR(zonePosition.z, 5.f, 1e-4f);
    // Children keep the order of the file, so index 1 is Point_1.
    ASSERT_EQ(zone->GetTransform().ChildCount(), 2);
    EXPECT_EQ(zone->GetTransform().GetChild(1)->GetGameObject().Name(), "Point_1");

    auto* trigger = zone->GetComponent<BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_EQ(trigger->Size(), Vector3(2, 2, 2));

    auto* properties = zone->GetComponent<MapObjectProperties>();
    ASSERT_NE(properties, nullptr);
    // The getters are typed: each value reads back through the getter that matches its JSON type,
    // and the optional second argument is what a mismatch or a missing key returns.
    EXPECT_EQ(properties->GetString("kind"), "Ammo");
    EXPECT_EQ(properties->GetInt("maxCount"), 3);
    EXPECT_FLOAT_EQ(properties->GetFloat("weight"), 1.5f);
    EXPECT_TRUE(properties->GetBool("open"));
    EXPECT_EQ(properties->GetInt("kind", -1), -1) << "a value of another type reads as the fallback";
    EXPECT_EQ(properties->GetString("missing", "none"), "none");

    GameObject* wall = GameObject::Find("Walls/Wall");
    ASSERT_NE(wall, nullptr);
    // The file gives the layer by name, and the object holds the index that name stands for.
    EXPECT_EQ(wall->Layer(), LayerMask::NameToLayer("Ignore Raycast"));
    ASSERT_NE(wall->GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(wall->GetComponent<BoxCollider>()->IsTrigger());
    // The wall has no "properties" key in the file, so it gets no property component at all
    // instead of an empty one. Callers have to check for null before reading properties.
    EXPECT_EQ(wall->GetComponent<MapObjectProperties>(), nullptr);

    GameObject* post = GameObject::Find("Post");
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_FLOAT_EQ(post->GetComponent<CapsuleCollider>()->Radius(), 0.3f);
    ASSERT_NE(GameObject::Find("Ball"), nullptr);
    EXPECT_NE(GameObject::Find("Ball")->GetComponent<SphereCollider>(), nullptr);

    // Inactive objects exist but are not found among the active ones.
    EXPECT_EQ(GameObject::Find("Crate"), nullptr);
    // FindRoot also sees inactive roots, which shows that the crate was created and then left
    // switched off, not skipped.
    ASSERT_NE(SceneManager::GetActiveScene().FindRoot("Crate"), nullptr);
    EXPECT_FALSE(SceneManager::GetActiveScene().FindRoot("Crate")->ActiveSelf());

    // The colliders are in the collision world: a ray along the floor stops at the post.
    RaycastHit hit;
    // The ray starts at z = -9 and would run to z = 1. The post stands at z = -6 with a radius of
    // 0.3, so the near side is met at -6 - 0.3 = -6.3.
    ASSERT_TRUE(Physics::Raycast({5, 1, -9}, {0, 0, 1}, 10.f, hit));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "Post");
    EXPECT_NEAR(hit.point.z, -6.3f, 0.05f);
}

// Looks at the mesh from three sides: places that must have none, places that must have some
// although a collider is listed there, and a route that is possible only if the door was left out.
TEST(MapLoaderTest, TheBakedMeshFollowsTheSolidActiveColliders) {
    testing::SteppedRuntime runtime;
    MapLoadResult result;
    ASSERT_TRUE(MapLoader::LoadFromText(SmallMap, "Small", result));
    ASSERT_NE(result.navigation->Data(), nullptr);
    // An exact count works because a new runtime starts with no active mesh.
    EXPECT_EQ(NavMesh::ActiveDataCount(), 1);

    NavMeshHit hit;
    // The wall has no walkable top; the trigger zone bakes nothing; the inactive crate neither.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 3.1f, -2}, hit, 0.5f, NavMesh::AllAreas));
    // Both points lie on the floor in the middle of a listed box: the zone reaches 1 m to each
    // side and the crate 2 m. Had either been baked as solid, the nearest mesh would be well
    // beyond the radius of 0.2.
    EXPECT_TRUE(NavMesh::SamplePosition({7, 0, 5}, hit, 0.2f, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, -5}, hit, 0.2f, NavMesh::AllAreas));

    // Across the wall the path bends round its end at z = 6, through the door left out of the bake.
    NavMeshPath path;
    // The start is under the inactive crate as well, so this route also depends on the crate
    // staying out of the bake.
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {5, 0, -4}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    float furthestZ = -100.f;
    for (const Vector3& c : path.Corners()) {
        furthestZ = std::max(furthestZ, c.z);
    }
    // The wall spans z = -10 to 6 and the door 6 to 10, which together would close the 20 m floor.
    // A furthest corner just past 6 means that the path hugs the wall's end; the upper limit of
    // 7.5 rules out a wide detour.
    EXPECT_GT(furthestZ, 6.f);
    EXPECT_LT(furthestZ, 7.5f);
}

// Checks three things a map can set for navigation: bake settings, links between two points, and
// the area of a surface.
TEST(MapLoaderTest, LinksAndAreasComeFromTheFile) {
    testing::SteppedRuntime runtime;
    // A floor sealed by a low wall, crossed by a jump link on the wall's own frame.
    constexpr const char* Sealed = R"({
      "navigation": { "agentRadius": 0.3, "voxelSize": 0.15 },
      "objects": [
        { "name": "Ground", "position": [0, -0.5, 0], "collider": { "shape": "box", "size": [20, 1, 20] } },
        { "name": "Low", "rotation": [0, 90, 0], "children": [
          { "name": "Solid", "position": [0, 0.5, 0], "navArea": "Not Walkable",
            "collider": { "shape": "box", "size": [20, 1, 0.4] } },
          { "name": "Link", "navLink": { "start": [0, 0, -1], "end": [0, 0, 1], "area": "Jump" } } ] },
        { "name": "Mud", "position": [-6, -0.45, 0], "navArea": "Jump",
          "collider": { "shape": "box", "size": [3, 1, 3] } }
      ]
    })";
    MapLoadResult result;
    ASSERT_TRUE(MapLoader::LoadFromText(Sealed, "Sealed", result));
    ASSERT_NE(result.navigation, nullptr);
    EXPECT_FLOAT_EQ(result.navigation->buildSettings.agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(result.navigation->buildSettings.voxelSize, 0.15f);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {6, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // Without the Jump bit in the mask the link is closed. The call still returns true, because a
    // partial path counts as a result, so the status has to be read too.
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {6, 0, 5}, 1 << NavMesh::WalkableArea, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({-6, 0.1f, 0}, hit, 0.3f, NavMesh::AllAreas));
    // The mask of a hit is the bit of the area that was found, not its index: area 2 gives 4.
    EXPECT_EQ(hit.mask, 1 << NavMesh::JumpArea);
}

// Runs one broken map per row and expects the same outcome each time: a false return, an empty
// result, an unchanged scene and a log line that names the fault. Checks inside the loop are
// EXPECTs, so one failing row doesn't hide the rest.
TEST(MapLoaderTest, AFileWithAnyFaultBuildsNothing) {
    testing::SteppedRuntime runtime;
    testing::LogCapture log;
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    // Messages about an object begin with its path from the root, as in "A/B" for a nested one.
    // Some rows hold values that are fine elsewhere: "Not Walkable" is accepted for a wall but not
    // for a link. The mesh row uses index 3 with three vertices, where 2 is the highest allowed.
    const Case cases[] = {
        {"not JSON", R"({"objects": [)", "not valid JSON"},
        {"not an object", R"([1, 2])", "the file is not a JSON object"},
        {"no objects", R"({"name": "x"})", "no \"objects\""},
        {"objects not an array", R"({"objects": {}})", "\"objects\" is not an array"},
        {"an unknown top key", R"({"objects": [], "spawn": 1})", "unknown key \"spawn\""},
        {"a nameless object", R"({"objects": [{"position": [0, 0, 0]}]})", "an object has no name"},
        {"a misspelt key", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
         "A: unknown key \"positon\""},
        {"two numbers for a position", R"({"objects": [{"name": "A", "position": [0, 0]}]})",
         "A: \"position\" is not three numbers"},
        {"a fault deep down", R"({"objects": [{"name": "A", "children": [{"name": "B", "tag": 3}]}]})",
         "A/B: \"tag\" is not a text"},
        {"an unknown shape", R"({"objects": [{"name": "A", "collider": {"shape": "cone"}}]})",
         "A: unknown collider shape \"cone\""},
        {"an unknown area",
         R"({"objects": [{"name": "A", "navArea": "Water", "collider": {"shape": "box"}}]})",
         "A: unusable navigation area \"Water\""},
        {"an area without a solid collider",
         R"({"objects": [{"name": "A", "navArea": "Jump", "collider": {"shape": "box", "trigger": true}}]})",
         "A: \"navArea\" needs a solid collider"},
        {"a link into no area",
         R"({"objects": [{"name": "A", "navLink": {"start": [0,0,0], "end": [1,0,0], "area": "Not Walkable"}}]})",
         "A: unusable navigation area \"Not Walkable\""},
        {"a link without an end", R"({"objects": [{"name": "A", "navLink": {"start": [0, 0, 0]}}]})",
         "A: \"navLink\" needs a start and an end"},
        {"a mesh index out of range",
         R"({"objects": [{"name": "A", "collider": {"shape": "mesh", "vertices": [[0,0,0],[1,0,0],[0,0,1]],
             "triangles": [0, 1, 3]}}]})",
         "A: a mesh collider needs triangles of three indices into its vertices"},
        {"an unknown layer", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})",
         "A: no layer is named \"Nowhere\""},
        {"a layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})",
         "A: layer 40 is outside 0..31"},
        {"a negative size",
         R"({"objects": [{"name": "A", "collider": {"shape": "box", "size": [1, -1, 1]}}]})",
         "A: a collider has a negative size"},
        {"bad settings", R"({"navigation": {"agentRadius": "wide"}, "objects": []})",
         "navigation: \"agentRadius\" is not a number"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier row could satisfy the check for the present
        // one.
        log.Clear();
        const int rootsBefore = SceneManager::GetActiveScene().RootCount();
        MapLoadResult result;
        EXPECT_FALSE(MapLoader::LoadFromText(c.text, "Broken", result)) << c.what;
        EXPECT_TRUE(result.roots.empty()) << c.what;
        EXPECT_EQ(result.navigation, nullptr) << c.what;
        // The root count is compared with the one taken just before the load, so objects built
        // ahead of the fault and left behind would show up here.
        EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), rootsBefore) << c.what;
        EXPECT_TRUE(log.Contains(std::string("[MapLoader] Broken: ") + c.message))
            << c.what << ": " << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
    EXPECT_EQ(NavMesh::ActiveDataCount(), 0);
}

// Separates three outcomes: a missing file fails the load, "navigation": false loads without a
// surface, and a bake that fails still counts as a successful load.
TEST(MapLoaderTest, MissingFilesAndMapsWithoutNavigation) {
    testing::SteppedRuntime runtime;
    testing::LogCapture log;
    MapLoadResult result;
    EXPECT_FALSE(MapLoader::Load("maps/NoSuchMap", result));
    EXPECT_TRUE(log.Contains("[MapLoader] No map file at \"maps/NoSuchMap\""));

    ASSERT_TRUE(MapLoader::LoadFromText(
        R"({"navigation": false, "objects": [{"name": "Ground", "collider": {"shape": "box", "size": [9, 1, 9]}}]})",
        "Bare", result));
    EXPECT_EQ(result.navigation, nullptr);
    EXPECT_EQ(GameObject::Find("Navigation"), nullptr);
    EXPECT_EQ(NavMesh::ActiveDataCount(), 0);

    // Geometry nothing can stand on still loads; the log says why bots will find no path.
    log.Clear();
    ASSERT_TRUE(MapLoader::LoadFromText(
        R"({"objects": [{"name": "Pole", "collider": {"shape": "box", "size": [0.2, 3, 0.2]}}]})", "Pole",
        result));
    ASSERT_NE(result.navigation, nullptr);
    // The surface exists but holds no data. The pole's top is 0.2 m wide, too narrow for an agent
    // to stand on, so code that uses result.navigation must check Data() for null as well.
    EXPECT_EQ(result.navigation->Data(), nullptr);
    EXPECT_TRUE(log.Contains("[MapLoader] Pole: the navigation mesh could not be baked"));
}

}  // namespace
}  // namespace engine
