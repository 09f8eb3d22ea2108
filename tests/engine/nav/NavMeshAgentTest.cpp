/*
 * Walks one NavMeshAgent over a floor divided by a wall and checks its position, velocity, heading
 * and path as frames pass. The fixture bakes the mesh, places the agent and runs one frame before
 * each test body. A test then sets a destination and moves time forward, either by a fixed number
 * of seconds or until the agent stands still. Nothing moves between those steps, so positions can
 * be compared exactly while no frame runs.
 */
#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/engine/nav/NavTestMeshes.h"

namespace engine {
namespace {

// The floor cut by a wall with a gap at z 6..8; an agent on the left half at (-8, 0, -8).
class NavMeshAgentTest : public ::testing::Test {
  protected:
    NavMeshAgentTest() {
        auto& surface = GameObject::Create("Navigation").AddComponent<NavMeshSurface>();
        for (auto& source : navtest::FloorWithWall(true)) {
            surface.AddSource(source);
        }
        // An EXPECT, because a fatal ASSERT returns from its function and can't be used in a
        // constructor.
        EXPECT_TRUE(surface.BuildNavMesh());
        GameObject& walker = GameObject::Create("Walker");
        walker.GetTransform().SetPosition(Start);
        agent = &walker.AddComponent<NavMeshAgent>();
        runtime.StepFrames(1);
    }

    Vector3 Position() const { return agent->GetTransform().Position(); }
    // Runs frames until the agent stands still (or a minute passed); answers the frames run.
    int WalkUntilStill() {
        int frames = 0;
        // The body runs before the test of the speed: a new destination gives no velocity until a
        // frame has passed, so a plain while loop could end before the walk begins.
        do {
            runtime.StepFrames(1);
            ++frames;
        } while (agent->Velocity().SqrMagnitude() > 0.f && frames < 3600);
        return frames;
    }

    static constexpr Vector3 Start{-8, 0, -8};
    static constexpr Vector3 Target{8, 0, -8};

    // Built before the constructor body runs, which creates its objects inside this runtime. The
    // agent pointer below doesn't own anything.
    testing::SteppedRuntime runtime;
    NavMeshAgent* agent = nullptr;
};

TEST_F(NavMeshAgentTest, WalksThroughTheGapAtItsSpeedAndStopsAtTheDestination) {
    ASSERT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(Target));
    EXPECT_TRUE(agent->HasPath());
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
    const float length = agent->RemainingDistance();
    // From (-8, -8) to the gap at z = 6 is about 16 m, and the way down the other side is as long,
    // which makes some 32 m.
    EXPECT_GT(length, 30.f) << "the way round through the gap is far longer than the 16 m straight line";

    runtime.Advance(2.0);
    // Two seconds at full speed, give or take 0.1 m, leaves almost no room for a slow start.
    EXPECT_NEAR(length - agent->RemainingDistance(), 2.0f * agent->speed, 0.1f);
    EXPECT_NEAR(agent->Velocity().Magnitude(), agent->speed, 0.01f);

    float highestZ = Position().z;
    int frames = 0;
    // Stepped by hand instead of through WalkUntilStill, since the highest z has to be sampled on
    // every frame. The agent is already moving here, so the condition may come first.
    while (agent->Velocity().SqrMagnitude() > 0.f && frames++ < 3600) {
        runtime.StepFrames(1);
        highestZ = std::max(highestZ, Position().z);
    }
    EXPECT_GT(highestZ, 5.f) << "the walk went through the gap";
    EXPECT_LT(Vector3::Distance(Position(), Target), 0.2f);
    EXPECT_NEAR(agent->RemainingDistance(), 0.f, 0.01f);
    EXPECT_TRUE(agent->HasPath()) << "an agent that arrived keeps its path";
    EXPECT_LT(Vector3::Distance(agent->Destination(), Target), 0.2f);
}

TEST_F(NavMeshAgentTest, StopsWhereTheStoppingDistanceBegins) {
    agent->stoppingDistance = 2.f;
    ASSERT_TRUE(agent->SetDestination({-8, 0, 4}));  // a straight walk on the same side

    WalkUntilStill();

    EXPECT_NEAR(agent->RemainingDistance(), 2.f, 0.01f);
    // The destination is at z = 4 and the agent comes from below, so it halts 2 m short at 4 - 2 =
    // 2.
    EXPECT_NEAR(Position().z, 2.f, 0.05f);
}

TEST_F(NavMeshAgentTest, AStoppedAgentKeepsItsPathAndResumesIt) {
    ASSERT_TRUE(agent->SetDestination({-8, 0, 4}));
    runtime.Advance(0.5);
    agent->SetIsStopped(true);
    const Vector3 held = Position();
    const float remaining = agent->RemainingDistance();

    runtime.Advance(1.0);
    EXPECT_EQ(Position(), held);
    EXPECT_EQ(agent->Velocity(), Vector3::Zero());
    EXPECT_FLOAT_EQ(agent->RemainingDistance(), remaining);

    // No new SetDestination is needed: stopping holds the agent in place but leaves the path and
    // the remaining distance as they were.
    agent->SetIsStopped(false);
    WalkUntilStill();
    EXPECT_LT(Vector3::Distance(Position(), {-8, 0, 4}), 0.2f);
}

TEST_F(NavMeshAgentTest, WithoutUpdatePositionOnlyTheAgentsOwnPositionWalks) {
    agent->updatePosition = false;
    ASSERT_TRUE(agent->SetDestination({-8, 0, 4}));

    runtime.Advance(1.0);

    // The transform stays exactly where it was, while NextPosition moves on by one second of
    // walking. Code that turns updatePosition off has to move the object itself.
    EXPECT_EQ(Position(), Start);
    EXPECT_NEAR(agent->NextPosition().z, Start.z + agent->speed, 0.1f);
}

TEST_F(NavMeshAgentTest, TurnsTowardTheWayItWalksAtItsAngularSpeed) {
    struct Case {
        bool updateRotation;
        float afterHalfSecond;  // yaw in degrees
    };
    // Facing +z at the start, walking toward -x: a quarter turn at 120 degrees a second.
    for (const Case c : {Case{true, -60.f}, Case{false, 0.f}}) {
        // Puts back what the previous case changed. Warp returns the agent to the start and drops
        // the old path, and the rotation is reset separately.
        agent->Warp(Start);
        agent->GetTransform().SetRotation(Quaternion::Identity());
        agent->updateRotation = c.updateRotation;
        ASSERT_TRUE(agent->SetDestination({-12, 0, -8}));
        runtime.Advance(0.5);
        float yaw = agent->GetTransform().EulerAngles().y;
        // Brings the angle into -180..180, so that a left turn reported as 300 becomes -60.
        // Walking toward -x means a yaw of -90, and half a second at 120 degrees a second covers
        // 60 of those. The tolerance of 2.5 is a little more than one frame's turn of 2 degrees.
        yaw = yaw > 180.f ? yaw - 360.f : yaw;
        EXPECT_NEAR(yaw, c.afterHalfSecond, 2.5f) << "updateRotation " << c.updateRotation;
    }
}

TEST_F(NavMeshAgentTest, ADisabledAgentDropsItsPathAndStandsStill) {
    ASSERT_TRUE(agent->SetDestination(Target));
    runtime.StepFrames(10);

    agent->SetEnabled(false);
    const Vector3 held = Position();
    runtime.Advance(1.0);
    EXPECT_EQ(Position(), held);
    // Disabling throws the path away, unlike SetIsStopped, and takes the agent off the mesh until
    // it is enabled again.
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->IsOnNavMesh());

    agent->SetEnabled(true);
    runtime.Advance(1.0);
    EXPECT_EQ(Position(), held) << "enabled again, it waits for a new destination";
    EXPECT_TRUE(agent->IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, WarpPlacesOnTheMeshAndDropsThePath) {
    ASSERT_TRUE(agent->SetDestination(Target));

    // The point is 0.4 above the floor, and the agent lands on the mesh below it.
    ASSERT_TRUE(agent->Warp({5, 0.4f, 5}));
    EXPECT_LT(Vector3::Distance(Position(), {5, 0, 5}), 0.2f);
    EXPECT_FALSE(agent->HasPath());
    runtime.StepFrames(5);
    EXPECT_LT(Vector3::Distance(Position(), {5, 0, 5}), 0.2f);

    testing::LogCapture log;
    const Vector3 before = Position();
    // A refused warp leaves the agent where it stood and logs the reason.
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_EQ(Position(), before);
    EXPECT_TRUE(log.Contains("no navigation mesh near the point"));
}

TEST_F(NavMeshAgentTest, ADestinationOffTheMeshGivesNoPath) {
    ASSERT_TRUE(agent->SetDestination(Target));

    EXPECT_FALSE(agent->SetDestination({60, 0, 60}));

    // A failed request also discards the path that was set before it, so the agent doesn't go on
    // to the old target. No frame ran between the two calls, which is why the position still
    // equals Start.
    EXPECT_FALSE(agent->HasPath());
    runtime.StepFrames(5);
    EXPECT_EQ(Position(), Start);
}

}  // namespace
}  // namespace engine
