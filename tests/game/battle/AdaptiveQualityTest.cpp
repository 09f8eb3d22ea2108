/*
 * Checks how the battle's quality switch counts warning frames, moves between engine level 1
 * (quality) and level 0 (performance), and waits before switching back. Most tests call Start and
 * OnFrame directly with chosen frame times, so each count and timer value is exact. The last
 * fixture lets the runtime step the component instead, at a simulated 20 fps. The stored level is
 * read back from the preferences to confirm that a switch was saved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/AdaptiveQuality.h"
#include "game/battle/flow/QualityAssistant.h"
#include "tests/game/data/PrefsTestFixture.h"

namespace {

using engine::QualitySettings;
using Script::Utils::AdaptiveQuality;

// Frame times as a device would deliver them.
constexpr float Slow = 1.f / 20.f;    // 20 fps: below 30
// It lies between the two limits, so in either mode it takes a warning back instead of adding one.
constexpr float Smooth = 1.f / 40.f;  // 40 fps: a warning in neither mode
constexpr float Fast = 1.f / 100.f;   // 100 fps: above 50

class AdaptiveQualityTest : public prefs_testing::PrefsTest {
  protected:
    // A battle scene's component, started at the given engine level.
    AdaptiveQuality& StartAt(int level) {
        // The level has to be set before Start, since the tests expect the component to begin in
        // the mode that matches it.
        QualitySettings::SetQualityLevel(level);
        auto& adaptive = engine::GameObject::Create("Quality").AddComponent<AdaptiveQuality>();
        adaptive.Start();
        return adaptive;
    }

    // Feeds frames straight to the component without stepping the runtime, so no real or simulated
    // clock affects the result.
    static void Frames(AdaptiveQuality& adaptive, int count, float deltaTime) {
        for (int i = 0; i < count; ++i) {
            adaptive.OnFrame(deltaTime);
        }
    }

    // An empty result means nothing was stored, which the tests must tell apart from a stored
    // level 0.
    static std::optional<int> StoredLevel() { return engine::PlayerPrefs::FindInt("BattleQualityLevel"); }

    engine::testing::SteppedRuntime _runtime;
};

TEST_F(AdaptiveQualityTest, SixteenSlowFramesInQualityModeSwitchToPerformanceAndStoreIt) {
    AdaptiveQuality& adaptive = StartAt(1);
    ASSERT_FALSE(adaptive.PerformanceMode());

    // Fifteen warnings are one short of a switch: the level stays and nothing is stored until the
    // sixteenth.
    Frames(adaptive, 15, Slow);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(adaptive.NumberOfWarnings(), 15);
    EXPECT_EQ(StoredLevel(), std::nullopt);

    adaptive.OnFrame(Slow);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(StoredLevel(), 0);
    EXPECT_TRUE(adaptive.PerformanceMode());
    EXPECT_EQ(adaptive.NumberOfWarnings(), 0);
    // A negative timer is the wait that remains: it starts at -15 after a drop to performance, and
    // no switch back happens until it has run out.
    EXPECT_FLOAT_EQ(adaptive.ChangeQualityTimer(), -15.f);
}

TEST_F(AdaptiveQualityTest, AGoodFrameTakesOneWarningBackInsteadOfResetting) {
    AdaptiveQuality& adaptive = StartAt(1);
    Frames(adaptive, 15, Slow);
    adaptive.OnFrame(Smooth);
    EXPECT_EQ(adaptive.NumberOfWarnings(), 14);

    // The count stands at 14 after the smooth frame, so two more slow frames are needed where one
    // would have done.
    Frames(adaptive, 2, Slow);  // 15, 16: switch
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(AdaptiveQualityTest, GoodFramesNeverTakeTheCountBelowZero) {
    AdaptiveQuality& adaptive = StartAt(1);
    Frames(adaptive, 5, Smooth);
    EXPECT_EQ(adaptive.NumberOfWarnings(), 0);
    // Had the five smooth frames taken the count to -5, sixteen slow ones would reach only 11 and
    // the level would not change.
    Frames(adaptive, 16, Slow);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(AdaptiveQualityTest, WhatCountsAsAWarningDependsOnTheMode) {
    struct Case {
        int level;
        float fps;
        bool warning;
    };
    // The limits are 30 fps in quality mode, where slower frames warn, and 50 fps in performance
    // mode, where faster ones do. The cases sit just either side of each limit and avoid the limit
    // itself.
    const std::vector<Case> cases = {
        {1, 20.f, true},  {1, 29.f, true}, {1, 31.f, false}, {1, 100.f, false},
        {0, 100.f, true}, {0, 51.f, true}, {0, 49.f, false}, {0, 20.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.fps << " fps");
        // Each case gets a new component, so its count starts from zero; those of earlier cases
        // receive no more frames because the runtime is not stepped.
        AdaptiveQuality& adaptive = StartAt(c.level);
        adaptive.OnFrame(1.f / c.fps);
        EXPECT_EQ(adaptive.NumberOfWarnings(), c.warning ? 1 : 0);
    }
}

// Frames of `deltaTime` until the engine level changes; how many it took.
int FramesUntilTheLevelChanges(AdaptiveQuality& adaptive, float deltaTime) {
    const int level = QualitySettings::GetQualityLevel();
    int frames = 0;
    // The cap ends the loop if the level never changes; the function then returns 100000, which
    // fails the callers' expectations instead of hanging the test.
    while (QualitySettings::GetQualityLevel() == level && frames < 100000) {
        adaptive.OnFrame(deltaTime);
        ++frames;
    }
    return frames;
}

TEST_F(AdaptiveQualityTest, AfterASwitchToPerformanceTheWayBackWaitsFifteenSeconds) {
    AdaptiveQuality& adaptive = StartAt(1);
    Frames(adaptive, 16, Slow);
    ASSERT_TRUE(adaptive.PerformanceMode());

    // Fast frames pile up warnings at once, but the timer holds the switch back for 15 s.
    const int frames = FramesUntilTheLevelChanges(adaptive, Fast);
    // 15 s at 0.01 s a frame is 1500 frames. The tolerance of one allows for rounding as the float
    // timer adds up.
    EXPECT_NEAR(frames, 1500, 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_FALSE(adaptive.PerformanceMode());
    EXPECT_FLOAT_EQ(adaptive.ChangeQualityTimer(), -7.f);
    EXPECT_EQ(adaptive.NumberOfWarnings(), 0);
}

TEST_F(AdaptiveQualityTest, AfterASwitchToQualityTheWayBackWaitsSevenSeconds) {
    AdaptiveQuality& adaptive = StartAt(0);
    ASSERT_TRUE(adaptive.PerformanceMode());
    Frames(adaptive, 16, Fast);
    ASSERT_EQ(QualitySettings::GetQualityLevel(), 1);
    // The wait depends on the direction of the switch: 7 s after going up to quality, against 15 s
    // after dropping to performance.
    EXPECT_FLOAT_EQ(adaptive.ChangeQualityTimer(), -7.f);

    const int frames = FramesUntilTheLevelChanges(adaptive, Slow);
    EXPECT_NEAR(frames, 140, 1);  // 7 s of 20 fps
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(AdaptiveQualityTest, WarningsPiledUpDuringTheCooldownAreTakenBackOneAtATimeUpToAHundred) {
    AdaptiveQuality& adaptive = StartAt(1);
    Frames(adaptive, 16, Slow);
    Frames(adaptive, 300, Fast);  // 3 s: still in the cooldown
    EXPECT_EQ(adaptive.NumberOfWarnings(), 300);
    adaptive.OnFrame(Smooth);
    // The count rises freely during the wait, but a good frame also cuts it to at most 100. So 300
    // becomes 100 rather than 299, and the next good frame gives 99.
    EXPECT_EQ(adaptive.NumberOfWarnings(), 100);
    adaptive.OnFrame(Smooth);
    EXPECT_EQ(adaptive.NumberOfWarnings(), 99);
}

TEST_F(AdaptiveQualityTest, AFrameWithoutTimeIsSkipped) {
    AdaptiveQuality& adaptive = StartAt(1);
    // A frame time of zero has no finite frame rate, so the frame must change neither the count
    // nor the timer.
    adaptive.OnFrame(0.f);
    EXPECT_EQ(adaptive.NumberOfWarnings(), 0);
    EXPECT_EQ(adaptive.ChangeQualityTimer(), 0.f);
}

class AdaptiveQualityInSceneTest : public prefs_testing::PrefsTest {
  protected:
    // Each step lasts 1/20 s, so every frame the scene runs is slow enough to be a warning in
    // quality mode.
    engine::testing::SteppedRuntime _runtime{engine::RuntimeSettings{.simulatedFrameSeconds = 1.0 / 20.0}};
};

TEST_F(AdaptiveQualityInSceneTest, ASlowBattleSceneDropsToPerformanceAndClearsTheFpsLabel) {
    QualitySettings::SetQualityLevel(1);
    auto& label = engine::GameObject::CreateUi("Fps").AddComponent<engine::ui::Text>();
    label.SetText("60");
    auto& adaptive = engine::GameObject::Create("Quality").AddComponent<AdaptiveQuality>();
    // Assigned before the first step, because the label is expected to be cleared within that very
    // frame.
    adaptive.fpsText = label;

    _runtime.StepFrames(1);
    EXPECT_EQ(label.GetText(), "");
    // Together with the first step this makes fifteen slow frames, so the level must still be 1;
    // the single step that follows is the sixteenth.
    _runtime.StepFrames(14);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    _runtime.StepFrames(1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine::PlayerPrefs::FindInt("BattleQualityLevel"), 0);
}

}  // namespace
