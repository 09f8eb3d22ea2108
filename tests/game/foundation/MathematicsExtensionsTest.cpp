/*
 * Checks distance and facing helpers on transforms placed at hand-picked points. Distances are
 * squared throughout, and the important split is between points, which are measured in three
 * dimensions, and transforms, which are measured in the x-z plane. The search for the closest
 * transform builds on the plane distance, so height must not influence which entry wins, and its
 * optional range is a squared value as well. The last tests turn a transform and compare
 * directions with its forward axis.
 */
#include "game/foundation/MathematicsExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using Script::Utils::MathematicsExtensions;

class MathematicsExtensionsTest : public ::testing::Test {
  protected:
    // Creates a new object on each call, so two points never share a transform. The reference
    // belongs to that object, and the test neither owns nor deletes it.
    Transform& At(Vector3 position) {
        Transform& transform = engine::GameObject::Create("Point").GetTransform();
        transform.SetPosition(position);
        return transform;
    }

    engine::testing::SteppedRuntime _runtime;
};

TEST_F(MathematicsExtensionsTest, PointDistanceIsThreeDimensionalTransformDistanceIgnoresHeight) {
    // The differences are 3, 4 and 0, so 9 + 16 + 0 = 25. The next line has only a height
    // difference of 5, which counts in full between points.
    EXPECT_FLOAT_EQ(MathematicsExtensions::DistanceSqr(Vector3{1, 2, 3}, Vector3{4, 6, 3}), 25.f);
    EXPECT_FLOAT_EQ(MathematicsExtensions::DistanceSqr(Vector3{0, 0, 0}, Vector3{0, 5, 0}), 25.f);

    Transform& a = At({0, 0, 0});
    // The height of 100 is dropped: 3 * 3 + 4 * 4 = 25.
    Transform& b = At({3, 100, 4});
    EXPECT_FLOAT_EQ(MathematicsExtensions::DistanceSqr(a, b), 25.f);
}

TEST_F(MathematicsExtensionsTest, GetCloserPicksTheNearestInThePlane) {
    Transform& far = At({10, 0, 0});
    Transform& nearButHigh = At({1, 50, 1});
    Transform& middle = At({0, 0, 3});
    const std::vector<Transform*> list{&far, &nearButHigh, &middle};

    // Squared plane distances are 100, 2 and 9, so nearButHigh wins although it is 50 up. From (9,
    // -20, 0) they are 1, 65 and 90, so far wins.
    EXPECT_EQ(MathematicsExtensions::GetCloser(list, {0, 0, 0}), &nearButHigh);
    EXPECT_EQ(MathematicsExtensions::GetCloser(list, {9, -20, 0}), &far);
    // An empty list gives null, with or without a range.
    EXPECT_EQ(MathematicsExtensions::GetCloser({}, {0, 0, 0}), nullptr);
    EXPECT_EQ(MathematicsExtensions::GetCloser({}, {0, 0, 0}, 100.f), nullptr);
}

// The three points are all at a squared plane distance of 4, the third despite its height of 7. An
// equally close later entry must not replace the one already found, so reversing the list changes
// the winner.
TEST_F(MathematicsExtensionsTest, GetCloserTiesGoToTheEarlierEntry) {
    Transform& first = At({2, 0, 0});
    Transform& second = At({0, 0, 2});
    Transform& third = At({-2, 7, 0});

    EXPECT_EQ(MathematicsExtensions::GetCloser(std::vector<Transform*>{&first, &second, &third}, {0, 0, 0}),
              &first);
    EXPECT_EQ(MathematicsExtensions::GetCloser(std::vector<Transform*>{&third, &second, &first}, {0, 0, 0}),
              &third);
}

TEST_F(MathematicsExtensionsTest, GetCloserWithRangeIncludesItsBoundary) {
    Transform& atTwo = At({2, 0, 0});
    const std::vector<Transform*> list{&atTwo};

    // The range is compared with the squared distance: a point 2 away has 4, which is within 4 and
    // 4.1 but not within 3.9.
    EXPECT_EQ(MathematicsExtensions::GetCloser(list, {0, 0, 0}, 4.f), &atTwo);
    EXPECT_EQ(MathematicsExtensions::GetCloser(list, {0, 0, 0}, 4.1f), &atTwo);
    EXPECT_EQ(MathematicsExtensions::GetCloser(list, {0, 0, 0}, 3.9f), nullptr);

    // The nearest at a squared distance of 4.1 is out of a range of 4.
    Transform& justOut = At({0, 0, 0});
    justOut.SetPosition({std::sqrt(4.1f), 0, 0});
    EXPECT_EQ(MathematicsExtensions::GetCloser(std::vector<Transform*>{&justOut}, {0, 0, 0}, 4.f), nullptr);
}

// Null entries are passed over wherever they stand, and a list holding nothing else behaves like
// an empty one.
TEST_F(MathematicsExtensionsTest, GetCloserSkipsNullEntries) {
    Transform& only = At({5, 0, 0});
    EXPECT_EQ(MathematicsExtensions::GetCloser(std::vector<Transform*>{nullptr, &only, nullptr}, {0, 0, 0}),
              &only);
    EXPECT_EQ(MathematicsExtensions::GetCloser(std::vector<Transform*>{nullptr}, {0, 0, 0}), nullptr);
}

TEST_F(MathematicsExtensionsTest, GetCloserWithExcludeDropsOnlyTheFirstOccurrence) {
    Transform& self = At({0, 0, 0});
    Transform& other = At({3, 0, 0});
    const std::vector<Transform*> list{&self, &other};

    // Without self the closest is other, at a squared distance of 9, which is beyond the range of
    // 4 on the next line. When self is listed twice, its second entry remains and wins at distance
    // 0. Excluding null removes neither transform.
    EXPECT_EQ(MathematicsExtensions::GetCloserWithExclude(list, &self, {0, 0, 0}), &other);
    EXPECT_EQ(MathematicsExtensions::GetCloserWithExclude(list, &self, {0, 0, 0}, 4.f), nullptr);
    EXPECT_EQ(MathematicsExtensions::GetCloserWithExclude(std::vector<Transform*>{&self, &other, &self},
                                                          &self, {0, 0, 0}),
              &self);
    EXPECT_EQ(MathematicsExtensions::GetCloserWithExclude(list, nullptr, {0, 0, 0}), &self);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(MathematicsExtensionsTest, ObjectIsForwardAlongTheTransformsFacing) {
    Transform& our = At({0, 0, 0});
    // Unrotated, the transform faces along +z. A target straight to the side, or at the same
    // position, has no component along that axis and still counts as forward; only a target behind
    // is refused.
    EXPECT_TRUE(MathematicsExtensions::ObjectIsForward(our, {0, 0, 5}));
    EXPECT_FALSE(MathematicsExtensions::ObjectIsForward(our, {0, 0, -5}));
    EXPECT_TRUE(MathematicsExtensions::ObjectIsForward(our, {5, 0, 0}));  // level counts as forward
    EXPECT_TRUE(MathematicsExtensions::ObjectIsForward(our, {0, 0, 0}));

    // Half a turn about the vertical axis makes -z the facing, so both answers swap.
    our.SetRotation(Quaternion::Euler(0, 180, 0));
    EXPECT_FALSE(MathematicsExtensions::ObjectIsForward(our, {0, 0, 5}));
    EXPECT_TRUE(MathematicsExtensions::ObjectIsForward(our, {0, 0, -5}));
}

TEST_F(MathematicsExtensionsTest, ForwardFastMatchesTheFullRotation) {
    Transform& transform = At({1, 2, 3});
    // The angles mix pitch, yaw and roll with both signs, so a wrong sign or a swapped term in the
    // shortcut shows up. The tolerance of 1e-5 leaves room for rounding between the two
    // calculations.
    for (const Vector3 euler : {Vector3{0, 0, 0}, Vector3{0, 90, 0}, Vector3{30, 45, 0},
                                Vector3{-60, 200, 10}, Vector3{10, -75, 80}}) {
        transform.SetRotation(Quaternion::Euler(euler));
        const Vector3 fast = MathematicsExtensions::forwardFast(transform);
        const Vector3 full = transform.Forward();
        EXPECT_NEAR(fast.x, full.x, 1e-5f);
        EXPECT_NEAR(fast.y, full.y, 1e-5f);
        EXPECT_NEAR(fast.z, full.z, 1e-5f);
    }
}

}  // namespace
