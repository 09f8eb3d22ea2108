/*
 * Bakes small box scenes into navigation meshes and checks paths, nearest-point samples, areas,
 * links, agent limits, caching and surfaces. Most tests call Bake, which turns sources into a
 * NavMeshData, and query that object directly without a runtime. The surface tests use the static
 * NavMesh calls instead, which answer from the surfaces active in the current SteppedRuntime. A
 * path query has three outcomes: false with an invalid path, true with a partial one, and true
 * with a complete one. That is why a status check follows the calls that return true. Expected
 * positions allow for the agent's radius and for the rounding of the bake.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/engine/nav/NavTestMeshes.h"

namespace engine {
namespace {

using navtest::Box;
using navtest::FloorWithWall;

// Bakes with default settings and makes a queryable mesh from the result. A refused bake gives
// null, which the tests check before they use the mesh.
std::shared_ptr<NavMeshData> Bake(const std::vector<NavMeshBuildSource>& sources,
                                  const std::vector<NavMeshLinkSource>& links = {}) {
    auto baked = NavMeshBuilder::BakeCached(NavMeshBuildSettings{}, sources, links);
    return baked ? NavMeshData::Create(baked) : nullptr;
}

// Each straight leg of a path must stay on the mesh: sample a few points along every leg.
void ExpectWalkable(const NavMeshData& mesh, const NavMeshPath& path, int areaMask) {
    const auto& corners = path.Corners();
    // Starts at 1 because a leg joins a corner to the one before it; a path with fewer than two
    // corners has no legs and passes. Both ends of a leg can lie on the mesh while the line
    // between them cuts through a wall, so the points in between are the ones sampled. The radius
    // of 0.3 forgives small height differences.
    for (std::size_t i = 1; i < corners.size(); ++i) {
        for (float t : {0.25f, 0.5f, 0.75f}) {
            NavMeshHit hit;
            const Vector3 p = Vector3::Lerp(corners[i - 1], corners[i], t);
            EXPECT_TRUE(mesh.SamplePosition(p, hit, 0.3f, areaMask)) << "leg " << i << " at " << t;
        }
    }
}

TEST(NavMeshPathTest, PathThroughAGapStartsAtTheSourceAndEndsAtTheTarget) {
    const auto mesh = Bake(FloorWithWall(true));
    ASSERT_NE(mesh, nullptr);

    NavMeshPath path;
    const Vector3 from{-8, 0, -8};
    const Vector3 to{8, 0, -8};
    ASSERT_TRUE(mesh->CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // The three are the start, a turn at the gap and the end.
    ASSERT_GE(path.CornerCount(), 3) << "a wall between the ends needs at least one turn";
    EXPECT_NEAR(Vector3::Distance(path.Corners().front(), from), 0.f, 0.15f);
    EXPECT_NEAR(Vector3::Distance(path.Corners().back(), to), 0.f, 0.15f);

    // The walk goes through the gap: some corner lies at the gap's edge, none beyond the wall's ends.
    bool nearGap = false;
    for (const Vector3& c : path.Corners()) {
        nearGap = nearGap || (std::abs(c.x) < 1.5f && c.z > 5.f && c.z < 9.f);
    }
    EXPECT_TRUE(nearGap);
    ExpectWalkable(*mesh, path, NavMesh::AllAreas);
}

// With no gap the far side can't be reached, yet the call succeeds and leads as near to the target
// as it can.
TEST(NavMeshPathTest, SealedWallGivesAPartialPathEndingOnTheNearSide) {
    const auto mesh = Bake(FloorWithWall(false));
    ASSERT_NE(mesh, nullptr);

    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.Corners().empty());
    const Vector3 last = path.Corners().back();
    // The mesh on this side ends about 0.65 m from the wall's middle, so the last corner should be
    // near x = -0.65.
    EXPECT_LT(last.x, 0.f);
    EXPECT_GT(last.x, -1.5f) << "the partial end is the reachable point nearest the target";
}

TEST(NavMeshPathTest, EndsOffTheMeshGiveNoPathAndClearTheOldOne) {
    const auto mesh = Bake(FloorWithWall(true));
    ASSERT_NE(mesh, nullptr);
    NavMeshPath path;
    // Fills the path with a valid route first, so that the first failing case below shows an old
    // route being wiped and not just an empty one staying empty.
    ASSERT_TRUE(mesh->CalculatePath({-8, 0, -8}, {-4, 0, -8}, NavMesh::AllAreas, path));

    struct Case {
        const char* what;
        Vector3 from;
        Vector3 to;
    };
    // The ends are not snapped over long distances: a start 10 m up is refused although there is
    // floor right below it.
    for (const Case& c : {Case{"start far outside", {-60, 0, 0}, {-8, 0, 0}},
                          Case{"target far outside", {-8, 0, 0}, {60, 0, 0}},
                          Case{"start high above", {-8, 10, 0}, {-4, 0, 0}},
                          Case{"target on top of the wall", {-8, 0, 0}, {0, 3.f, -10}}}) {
        EXPECT_FALSE(mesh->CalculatePath(c.from, c.to, NavMesh::AllAreas, path)) << c.what;
        EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid) << c.what;
        EXPECT_TRUE(path.Corners().empty()) << c.what;
    }
}

TEST(NavMeshSampleTest, FindsTheNearestPointWithinTheRadiusOnly) {
    const auto mesh = Bake(FloorWithWall(false));
    ASSERT_NE(mesh, nullptr);

    struct Case {
        const char* what;
        Vector3 point;
        float radius;
        bool found;
        Vector3 expected;
    };
    // The agent's radius (0.4) is kept clear of the 0.5 m wall: the mesh stops 0.65 m from its middle.
    for (const Case& c : {
             Case{"on the floor", {5, 0, 3}, 0.5f, true, {5, 0, 3}},
             Case{"1.5 above the floor", {5, 1.5f, 3}, 2.f, true, {5, 0, 3}},
             Case{"1.5 above, radius 1", {5, 1.5f, 3}, 1.f, false, {}},
             Case{"inside the wall", {0, 0, 3}, 1.f, true, {0.65f, 0, 3}},
             Case{"beyond the floor's edge", {17, 0, 0}, 3.f, true, {14.6f, 0, 0}},
             Case{"beyond the floor's edge, radius 2", {17, 0, 0}, 2.f, false, {}},
         }) {
        NavMeshHit hit;
        EXPECT_EQ(mesh->SamplePosition(c.point, hit, c.radius, NavMesh::AllAreas), c.found) << c.what;
        EXPECT_EQ(hit.hit, c.found) << c.what;
        if (c.found) {
            // Compares the size of x only: a point in the middle of the wall is equally near to
            // both sides, so the answer may be 0.65 or -0.65. The other expected values of x are
            // positive.
            EXPECT_NEAR(std::abs(hit.position.x), c.expected.x, 0.25f) << c.what;
            EXPECT_NEAR(hit.position.y, c.expected.y, 0.15f) << c.what;
            EXPECT_NEAR(hit.position.z, c.expected.z, 0.25f) << c.what;
            EXPECT_NEAR(hit.distance, Vector3::Distance(c.point, hit.position), 1e-4f) << c.what;
            EXPECT_LE(hit.distance, c.radius) << c.what;
            EXPECT_EQ(hit.mask, 1 << NavMesh::WalkableArea) << c.what;
        }
    }
}

TEST(NavMeshAreaTest, AreaNamesAndMasks) {
    EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(NavMesh::GetAreaFromName("Not Walkable"), 1);
    EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
    // Names are matched by exact case, and an unknown name gives -1. Check for that before
    // building a mask, since shifting by a negative count is undefined in C++.
    EXPECT_EQ(NavMesh::GetAreaFromName("walkable"), -1);
    EXPECT_EQ(NavMesh::GetAreaFromName(""), -1);
    EXPECT_EQ(NavMesh::GetAreaName(2), "Jump");
    EXPECT_EQ(NavMesh::GetAreaName(3), "");
    EXPECT_GT(NavMesh::GetAreaCost(NavMesh::JumpArea), NavMesh::GetAreaCost(NavMesh::WalkableArea));

    // A strip of "Jump" floor across a corridor: only a mask with the Jump bit crosses it.
    auto sources = std::vector<NavMeshBuildSource>{Box({0, -0.5f, 0}, {4, 1, 30})};
    // The strip is as wide as the corridor, so there is no way round it. It covers z = -1.5 to
    // 1.5, and its top is 0.05 above the floor, which makes its area the one that counts there.
    sources.push_back(Box({0, -0.45f, 0}, {4, 1, 3}, NavMesh::JumpArea));
    const auto mesh = Bake(sources);
    ASSERT_NE(mesh, nullptr);

    const int walkable = 1 << NavMesh::GetAreaFromName("Walkable");
    const int jump = 1 << NavMesh::GetAreaFromName("Jump");
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({0, 0, -10}, {0, 0, 10}, walkable, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    // The walkable-only path comes from z = -10 and has to stop before the strip begins at -1.5.
    EXPECT_LT(path.Corners().back().z, -1.f);
    ASSERT_TRUE(mesh->CalculatePath({0, 0, -10}, {0, 0, 10}, walkable | jump, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(mesh->CalculatePath({0, 0, -10}, {0, 0, 10}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);

    NavMeshHit hit;
    ASSERT_TRUE(mesh->SamplePosition({0, 0.5f, 0}, hit, 1.f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, jump);
    // Needs a larger radius than the sample above: the nearest walkable floor is 1.5 m away along
    // z and 0.5 m down, about 1.6 m in all. The limit of 1.2 below leaves some slack for bake
    // rounding.
    ASSERT_TRUE(mesh->SamplePosition({0, 0.5f, 0}, hit, 3.f, walkable));
    EXPECT_EQ(hit.mask, walkable);
    EXPECT_GT(std::abs(hit.position.z), 1.2f) << "a walkable-only sample skips the jump strip";
    EXPECT_FALSE(mesh->SamplePosition({0, 0.5f, 0}, hit, 1.f, 0)) << "an empty mask matches nothing";
}

TEST(NavMeshAreaTest, NotWalkableSurfacesBlockButCarryNoMesh) {
    // Two 1.5 m high platforms on a floor, one walkable on top and one not.
    auto sources = std::vector<NavMeshBuildSource>{Box({0, -0.5f, 0}, {30, 1, 30})};
    sources.push_back(Box({-6, 0.75f, 0}, {5, 1.5f, 5}));
    // Same size and height as the walkable platform, so the area is the only thing that can make
    // the two samples below differ.
    sources.push_back(Box({6, 0.75f, 0}, {5, 1.5f, 5}, NavMesh::NotWalkableArea));
    const auto mesh = Bake(sources);
    ASSERT_NE(mesh, nullptr);

    NavMeshHit hit;
    ASSERT_TRUE(mesh->SamplePosition({-6, 1.6f, 0}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 1.5f, 0.15f);
    // The sample point is 1.6 m above the floor and the radius is 0.5, so the floor can't answer
    // in place of the platform's top.
    EXPECT_FALSE(mesh->SamplePosition({6, 1.6f, 0}, hit, 0.5f, NavMesh::AllAreas));

    // Still solid: a path across it goes around.
    NavMeshPath path;
    // The platform covers x = 3.5 to 8.5 and z = -2.5 to 2.5, right across the straight line
    // between these ends. The path needs at least one turn to get past.
    ASSERT_TRUE(mesh->CalculatePath({6, 0, -8}, {6, 0, 8}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    EXPECT_GE(path.CornerCount(), 3);
    ExpectWalkable(*mesh, path, NavMesh::AllAreas);
}

// Checks that the space inside a box is closed even when it is tall enough to stand in, while the
// space beneath a raised box stays open.
TEST(NavMeshBuilderTest, BoxesAreSolidSoNoFloorIsLeftInsideThem) {
    // A 4 m house (hollow to a rasteriser: the floor under it has 4 m of headroom), a turned shed, and a
    // deck 3 m up whose underside leaves the floor below it walkable.
    auto sources = std::vector<NavMeshBuildSource>{Box({0, -0.5f, 0}, {30, 1, 30})};
    sources.push_back(Box({-6, 2, -6}, {6, 4, 6}, NavMesh::NotWalkableArea));
    NavMeshBuildSource shed = Box({6, 1.5f, -6}, {5, 3, 3}, NavMesh::NotWalkableArea);
    shed.rotation = Quaternion::Euler(0, 30, 0);
    sources.push_back(shed);
    // The deck is 0.3 m thick around y = 3.15, so it runs from 3.0 to 3.3: 3 m of headroom below
    // and a walkable top at 3.3.
    sources.push_back(Box({6, 3.15f, 6}, {4, 0.3f, 4}));
    const auto mesh = Bake(sources);
    ASSERT_NE(mesh, nullptr);

    NavMeshHit hit;
    // The radii are kept smaller than the distance from the middle to the nearest outer side, 3 m
    // for the house and 1.5 m for the shed. A hit could therefore only be floor inside the box.
    EXPECT_FALSE(mesh->SamplePosition({-6, 0, -6}, hit, 1.f, NavMesh::AllAreas)) << "inside the house";
    EXPECT_FALSE(mesh->SamplePosition({6, 0, -6}, hit, 0.8f, NavMesh::AllAreas)) << "inside the shed";
    EXPECT_TRUE(mesh->SamplePosition({6, 0, 6}, hit, 0.2f, NavMesh::AllAreas)) << "under the deck";
    EXPECT_TRUE(mesh->SamplePosition({6, 3.4f, 6}, hit, 0.2f, NavMesh::AllAreas)) << "on the deck";
    // Reads the hit of the sample just above, so the deck check has to stay the last of the four.
    EXPECT_NEAR(hit.position.y, 3.3f, 0.15f);
}

TEST(NavMeshAreaTest, JumpLinksCrossALowWallOnlyWhenTheMaskAllowsJumps) {
    // A 1 m wall seals the floor; a jump link crosses it.
    auto sources = std::vector<NavMeshBuildSource>{Box({0, -0.5f, 0}, {30, 1, 30})};
    sources.push_back(Box({0, 0.5f, 0}, {0.4f, 1, 30}));
    NavMeshLinkSource link;
    // The ends lie 1.2 m from the wall's middle. The wall's half thickness of 0.2 and the agent's
    // radius of 0.4 take up 0.6 of that, so both ends rest on the mesh.
    link.start = {-1.2f, 0, 4};
    link.end = {1.2f, 0, 4};
    link.area = NavMesh::JumpArea;
    const auto mesh = Bake(sources, {link});
    ASSERT_NE(mesh, nullptr);

    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // Looks for two neighbouring corners that match the link's start and end. The link is at z = 4
    // while both path ends are at z = 0, so the path has to go out of its way to pass there.
    bool usesLink = false;
    for (std::size_t i = 1; i < path.Corners().size(); ++i) {
        const Vector3 a = path.Corners()[i - 1];
        const Vector3 b = path.Corners()[i];
        usesLink =
            usesLink || (Vector3::Distance(a, link.start) < 0.6f && Vector3::Distance(b, link.end) < 0.6f);
    }
    EXPECT_TRUE(usesLink) << "the path crosses the wall by the link";

    // The link above leaves its bidirectional flag alone, so this also pins the default: a link
    // can be crossed from either end unless told otherwise.
    ASSERT_TRUE(mesh->CalculatePath({8, 0, 0}, {-8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete) << "links work both ways";

    ASSERT_TRUE(mesh->CalculatePath({-8, 0, 0}, {8, 0, 0}, 1 << NavMesh::WalkableArea, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial) << "walking only, the wall cannot be crossed";
}

// The same wall and link as in the test above, but with the link open from start to end only.
TEST(NavMeshAreaTest, AOneWayLinkIsNotWalkedBackwards) {
    auto sources = std::vector<NavMeshBuildSource>{Box({0, -0.5f, 0}, {30, 1, 30})};
    sources.push_back(Box({0, 0.5f, 0}, {0.4f, 1, 30}));
    NavMeshLinkSource link;
    link.start = {-1.2f, 0, 4};
    link.end = {1.2f, 0, 4};
    link.bidirectional = false;
    link.area = NavMesh::JumpArea;
    const auto mesh = Bake(sources, {link});
    ASSERT_NE(mesh, nullptr);

    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // Going back, the link counts as closed, and the sealed wall leaves only a partial path.
    ASSERT_TRUE(mesh->CalculatePath({8, 0, 0}, {-8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
}

// Tests what an agent can climb: a slope of 15 degrees and a step of 0.3 m are passable, a step of
// 0.6 m is not.
TEST(NavMeshBuilderTest, RampsAndStepsFollowTheAgentsLimits) {
    // A 2 m platform reached by a gentle ramp on one side; a 0.3 m step (climbable) and a 0.6 m step
    // (not) elsewhere.
    auto sources = std::vector<NavMeshBuildSource>{Box({0, -0.5f, 0}, {40, 1, 40})};
    sources.push_back(Box({10, 1, 0}, {6, 2, 6}));
    NavMeshBuildSource ramp = Box({0, 0, 0}, {8.5f, 0.2f, 3});
    // Tilted by 15 degrees, the ramp covers about x = -1.0 to 7.2 and its surface rises from just
    // below the floor to about 2.1. The foot is sunk into the floor and the head overlaps the
    // platform, which begins at x = 7 with its top at 2. Changing the length, the angle or the
    // position alone can open a ledge at either end.
    ramp.position = {3.1f, 0.9f, 0};
    ramp.rotation = Quaternion::Euler(0, 0, 15.f);  // raises +x: 8.5 m at 15 degrees climbs about 2.2 m
    sources.push_back(ramp);
    sources.push_back(Box({-10, 0.15f, 10}, {4, 0.3f, 4}));
    sources.push_back(Box({-10, 0.3f, -10}, {4, 0.6f, 4}));
    const auto mesh = Bake(sources);
    ASSERT_NE(mesh, nullptr);

    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-5, 0, 0}, {10, 2, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete) << "up the ramp";
    ASSERT_TRUE(mesh->CalculatePath({-5, 0, 10}, {-10, 0.3f, 10}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete) << "onto the low step";
    // The target is in the middle of the block, 2 m from its edges. Its top has mesh of its own,
    // but the 0.6 m rise cuts that off from the floor, which gives a partial path and not a
    // refusal.
    ASSERT_TRUE(mesh->CalculatePath({-5, 0, -10}, {-10, 0.6f, -10}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial) << "not onto the high step";
}

// Checks the cache through the bake counter: equal settings, sources and links reuse a bake, and a
// change to either the sources or the settings makes a new one.
TEST(NavMeshBuilderTest, SameInputIsBakedOnceDifferentInputAgain) {
    const auto sources = FloorWithWall(true);
    const auto first = NavMeshBuilder::BakeCached(NavMeshBuildSettings{}, sources, {});
    // Read after the first call, because that input may have been baked already by another test in
    // the same process. Only the differences from here on are checked.
    const int bakes = NavMeshBuilder::BakeCount();
    const auto second = NavMeshBuilder::BakeCached(NavMeshBuildSettings{}, sources, {});
    EXPECT_EQ(NavMeshBuilder::BakeCount(), bakes);
    EXPECT_EQ(first, second);

    auto moved = sources;
    moved[1].position.z += 0.5f;
    const auto third = NavMeshBuilder::BakeCached(NavMeshBuildSettings{}, moved, {});
    // The count rises only if the input is new to the cache. The moved wall here and the radius of
    // 0.6 below should therefore stay unique to this test.
    EXPECT_EQ(NavMeshBuilder::BakeCount(), bakes + 1);
    EXPECT_NE(first, third);

    NavMeshBuildSettings wider;
    wider.agentRadius = 0.6f;
    NavMeshBuilder::BakeCached(wider, sources, {});
    EXPECT_EQ(NavMeshBuilder::BakeCount(), bakes + 2);

    // Two meshes made from one bake are independent: each has its own Detour state.
    const auto a = NavMeshData::Create(first);
    const auto b = NavMeshData::Create(first);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    NavMeshPath pa;
    NavMeshPath pb;
    ASSERT_TRUE(a->CalculatePath({-8, 0, -8}, {8, 0, -8}, NavMesh::AllAreas, pa));
    ASSERT_TRUE(b->CalculatePath({-8, 0, -8}, {8, 0, -8}, NavMesh::AllAreas, pb));
    EXPECT_EQ(pa.Corners(), pb.Corners());
}

// Gives the builder one bad input per row and expects a null bake together with a logged reason.
TEST(NavMeshBuilderTest, UnusableInputIsRefusedWithAReason) {
    testing::SteppedRuntime runtime;  // keeps the expected errors off the console
    testing::LogCapture log;
    struct Case {
        const char* what;
        NavMeshBuildSettings settings;
        std::vector<NavMeshBuildSource> sources;
        const char* message;
    };
    NavMeshBuildSettings flat;
    flat.agentSlope = 90.f;
    NavMeshBuildSource badMesh;
    badMesh.shape = NavMeshBuildSource::Shape::Mesh;
    badMesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices allow the indices 0 to 2, so 7 points outside the list.
    badMesh.triangles = {0, 1, 7};
    NavMeshBuildSource badArea = Box({0, 0, 0}, {10, 1, 10}, 9);
    for (const Case& c : {
             Case{"no geometry", {}, {}, "no geometry"},
             Case{"a slope of 90 degrees", flat, FloorWithWall(true), "Unusable bake settings"},
             Case{"a triangle past the vertices", {}, {badMesh}, "points past its 3 vertices"},
             Case{"an unknown area", {}, {badArea}, "unknown area 9"},
             Case{"too small to stand on", {}, {Box({0, 0, 0}, {0.5f, 1, 0.5f})}, "no walkable surface"},
         }) {
        // Keeps a message from an earlier row from passing for this one.
        log.Clear();
        EXPECT_EQ(NavMeshBuilder::BakeCached(c.settings, c.sources, {}), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }
}

// Follows one mesh through its life: absent, built, hidden by a second runtime, switched off and
// on with its object, and finally destroyed.
TEST(NavMeshSurfaceTest, QueriesAnswerFromTheCurrentRuntimesActiveSurfaceOnly) {
    testing::SteppedRuntime runtime;
    NavMeshPath path;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::CalculatePath({-8, 0, -8}, {8, 0, -8}, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5.f, NavMesh::AllAreas));

    GameObject& holder = GameObject::Create("Navigation");
    NavMeshSurface& surface = holder.AddComponent<NavMeshSurface>();
    for (auto& source : FloorWithWall(true)) {
        surface.AddSource(source);
    }
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_EQ(NavMesh::ActiveDataCount(), 1);
    EXPECT_TRUE(NavMesh::CalculatePath({-8, 0, -8}, {8, 0, -8}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);

    // Another runtime (another test, or the game started again) does not see this one's mesh.
    {
        // The inner runtime becomes the current one as soon as it is built, and the outer one
        // takes over again when the block ends. The sample after the block shows that its mesh is
        // still there.
        testing::SteppedRuntime other;
        EXPECT_EQ(NavMesh::ActiveDataCount(), 0);
        EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 1.f, NavMesh::AllAreas));
    }
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 1.f, NavMesh::AllAreas));

    holder.SetActive(false);
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 1.f, NavMesh::AllAreas));
    // Switching the object back on is enough; BuildNavMesh isn't called a second time.
    holder.SetActive(true);
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, hit, 1.f, NavMesh::AllAreas));

    Objects::Destroy(holder);
    // A frame runs between the destroy and the checks, so nothing here promises that the mesh is
    // gone right after Destroy returns.
    runtime.StepFrames(1);
    EXPECT_EQ(NavMesh::ActiveDataCount(), 0);
    EXPECT_FALSE(NavMesh::CalculatePath({-8, 0, -8}, {8, 0, -8}, NavMesh::AllAreas, path));
    // The path was complete before this call, so a failed static query resets the caller's path
    // too.
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);
}

TEST(NavMeshSurfaceTest, ABakeThatFailsLeavesNoMeshAndARebakeReplacesTheOld) {
    testing::SteppedRuntime runtime;
    testing::LogCapture log;
    NavMeshSurface& surface = GameObject::Create("Navigation").AddComponent<NavMeshSurface>();
    // The surface has no sources yet, and the build reports that by returning false and logging,
    // with no data left on it.
    EXPECT_FALSE(surface.BuildNavMesh());
    EXPECT_EQ(surface.Data(), nullptr);
    EXPECT_EQ(NavMesh::ActiveDataCount(), 0);
    EXPECT_TRUE(log.Contains("no geometry"));

    for (auto& source : FloorWithWall(false)) {
        surface.AddSource(source);
    }
    ASSERT_TRUE(surface.BuildNavMesh());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);

    // AddSource adds to what is already there. Without this call the sealed wall would stay in the
    // list and go on filling the gap, and the path below would remain partial.
    surface.ClearSources();
    for (auto& source : FloorWithWall(true)) {
        surface.AddSource(source);
    }
    ASSERT_TRUE(surface.BuildNavMesh());
    // The count stays at 1 after the second build, so the new mesh took the place of the old one
    // instead of joining it.
    EXPECT_EQ(NavMesh::ActiveDataCount(), 1);
    ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
}

TEST(NavMeshSurfaceTest, WithTwoSurfacesEachQueryUsesTheMeshNearItsStart) {
    testing::SteppedRuntime runtime;
    // Two separate floors 100 m apart, one per surface.
    NavMeshSurface& west = GameObject::Create("West").AddComponent<NavMeshSurface>();
    west.AddSource(Box({-100, -0.5f, 0}, {20, 1, 20}));
    NavMeshSurface& east = GameObject::Create("East").AddComponent<NavMeshSurface>();
    east.AddSource(Box({100, -0.5f, 0}, {20, 1, 20}));
    ASSERT_TRUE(west.BuildNavMesh());
    ASSERT_TRUE(east.BuildNavMesh());
    EXPECT_EQ(NavMesh::ActiveDataCount(), 2);

    NavMeshPath path;
    // Each route starts and ends on one floor: west covers x = -110 to -90 and east 90 to 110.
    EXPECT_TRUE(NavMesh::CalculatePath({-105, 0, 0}, {-95, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_TRUE(NavMesh::CalculatePath({95, 0, 0}, {105, 0, 5}, NavMesh::AllAreas, path));
    // This one fails outright instead of giving a partial path. A partial path needs both ends on
    // one mesh, and here the target belongs to the other surface.
    EXPECT_FALSE(NavMesh::CalculatePath({-95, 0, 0}, {95, 0, 0}, NavMesh::AllAreas, path))
        << "no path between separate meshes";
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({102, 1, 3}, hit, 2.f, NavMesh::AllAreas));
    // The point is 1 m above the east floor, and the answer lies straight below it, so x stays at
    // 102.
    EXPECT_NEAR(hit.position.x, 102.f, 0.2f);
}

}  // namespace
}  // namespace engine
