/*
 * Takes one snapshot holder through a store, a refused exchange and a successful one, showing that
 * an exchange succeeds only against the value held at that moment.
 */
#include "game/foundation/SharedSnapshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Script::Utils::SharedSnapshot;

TEST(SharedSnapshotTest, AnExchangeFromAStaleValueIsRefusedAndAnswersTheCurrentOne) {
    SharedSnapshot<const std::string> snapshot;
    EXPECT_EQ(snapshot.Load(), nullptr);

    const auto first = std::make_shared<const std::string>("first");
    snapshot.Store(first);
    std::shared_ptr<const std::string> expected = snapshot.Load();
    ASSERT_EQ(expected, first);

    snapshot.Store(std::make_shared<const std::string>("second"));
    EXPECT_FALSE(snapshot.CompareExchange(expected, std::make_shared<const std::string>("lost")));
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(*expected, "second") << "the refusal answers what is there now";

    // The refusal wrote the current pointer into expected, so the same variable serves for the
    // retry without another Load.
    EXPECT_TRUE(snapshot.CompareExchange(expected, std::make_shared<const std::string>("third")));
    EXPECT_EQ(*snapshot.Load(), "third");
    EXPECT_EQ(*first, "first") << "a snapshot a reader holds outlives its replacement";
}

}  // namespace
