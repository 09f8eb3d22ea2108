#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PreferenceStore;
using prefs_testing::KilledChild;
using prefs_testing::TempDirectory;

// The child: a few values of each type, then a counter written as fast as it goes, every write
// reported only after it returned. The parent kills it somewhere in that stream.
void WriteUntilKilled(const std::string& file) {
    PreferenceStore store(file);
    store.SetInt("int", 41);
    store.SetFloat("float", 2.5f);
    store.SetBool("bool", true);
    store.SetString("text", "written before the kill");
    store.SetString("empty", "");
    prefs_testing::Report("ready");
    for (int i = 1;; ++i) {
        store.SetInt("counter", i);
        prefs_testing::Report(std::to_string(i));
    }
}

const auto* const childRole = testing::AddGlobalTestEnvironment(
    new prefs_testing::ChildRoleEnvironment("store-writer", WriteUntilKilled));

TEST(PreferenceStoreKillTest, EveryWriteThatReturnedSurvivesSigkill) {
    TempDirectory directory;
    const std::string file = (directory.Path() / "prefs.sqlite3").string();

    int lastReported = 0;
    {
        KilledChild child("store-writer", file);
        ASSERT_EQ(child.NextLine(), "ready");
        // Let a good number of writes go by, then kill in the middle of the stream.
        while (lastReported < 300) {
            const auto line = child.NextLine();
            ASSERT_TRUE(line.has_value()) << "the child stopped before it was killed";
            lastReported = std::stoi(*line);
        }
        ASSERT_TRUE(child.Kill());
        // Reports already in the pipe are writes that returned before the kill.
        while (const auto line = child.NextLine()) {
            lastReported = std::stoi(*line);
        }
    }

    const PreferenceStore store(file);
    EXPECT_EQ(store.FindInt("int"), 41);
    EXPECT_EQ(store.FindFloat("float"), 2.5f);
    EXPECT_EQ(store.FindBool("bool"), true);
    EXPECT_EQ(store.FindString("text"), "written before the kill");
    EXPECT_EQ(store.FindString("empty"), "");
    // The last reported write is there; at most one more (committed, killed before it reported).
    const std::optional<int> counter = store.FindInt("counter");
    ASSERT_TRUE(counter.has_value());
    EXPECT_GE(*counter, lastReported);
    EXPECT_LE(*counter, lastReported + 1);
}

}  // namespace
