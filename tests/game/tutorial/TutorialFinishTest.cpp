#include <gtest/gtest.h>

#include "game/tutorial/CompleteTutorialTrigger.h"
#include "tests/game/tutorial/TutorialTestFixture.h"

// The finish zone against the real backend: the win window, the two reports, the hangar.
namespace tutorial_testing {
namespace {

TEST_F(TutorialMapTest, AQuickBackendStillKeepsTheWinWindowUpForThreeSeconds) {
    const double entered = _runtime->Now();
    EnterFinish();
    EXPECT_TRUE(WinShown());
    EXPECT_FALSE(LoseShown());

    // The backend answers within the first second of simulated time...
    ASSERT_TRUE(PumpUntil([&] { return RequestsTo(FightEndPath) == 1; }));
    EXPECT_LT(_runtime->Now() - entered, 2.5);
    EXPECT_EQ(HangarLoads(), 0) << "the window stays up although both reports are done";
    // ...and the hangar comes at 3 s.
    ASSERT_TRUE(PumpUntil([&] { return HangarLoads() == 1; }));
    EXPECT_NEAR(_runtime->Now() - entered, 3.0, 0.1);
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneName);
    EXPECT_EQ(RequestsTo(TutorialCompletePath), 1);
}

TEST_F(TutorialMapTest, ASlowBackendKeepsTheWinWindowUntilBothReportsAreDone) {
    _backend.Pause();
    const double entered = _runtime->Now();
    EnterFinish();
    ASSERT_TRUE(WinShown());
    PumpFor(6.0);
    EXPECT_EQ(HangarLoads(), 0) << "the reports are not answered yet";
    EXPECT_EQ(ActiveScene(), SceneLoader::TutorialMapName);
    EXPECT_TRUE(WinShown());

    _backend.Resume();
    ASSERT_TRUE(PumpUntil([&] { return HangarLoads() == 1; }));
    EXPECT_GT(_runtime->Now() - entered, 6.0);
    // The end report follows the completion, so it was sent only once the completion was answered.
    EXPECT_EQ(RequestsTo(TutorialCompletePath), 1);
    EXPECT_EQ(RequestsTo(FightEndPath), 1);
    EXPECT_EQ(Db().Value("SELECT is_tutorial_completed FROM profile"), "1");
    EXPECT_EQ(Db().Rows("SELECT client_id FROM fight WHERE ended_at IS NOT NULL"), 1u);
}

TEST_F(TutorialMapTest, TheFinishRunsOnceHoweverOftenCharactersEnter) {
    auto* trigger = GameObject::Find(Script::Content::TutorialFinishTriggerName)
                        ->GetComponent<Script::Tutorial::CompleteTutorialTrigger>();
    ASSERT_NE(trigger, nullptr);
    const Vector3 outside = FinishPosition() - Vector3{0.f, 0.f, 8.f};
    for (int entry = 0; entry < 4; ++entry) {
        EnterFinish();
        Teleport(outside);
    }
    // A second soldier walks in as well.
    GameObject* other = engine::Objects::Instantiate(Script::Content::MainPlayerTemplate, FinishPosition(),
                                                     engine::Quaternion::Identity(), nullptr);
    ASSERT_NE(other, nullptr);
    _runtime.StepFrames(2);
    EXPECT_TRUE(trigger->Finishing());

    ASSERT_TRUE(PumpUntil([&] { return HangarLoads() >= 1; }));
    PumpFor(5.0);
    EXPECT_EQ(HangarLoads(), 1);
    EXPECT_EQ(RequestsTo(TutorialCompletePath), 1);
    EXPECT_EQ(RequestsTo(FightEndPath), 1);
}

}  // namespace
}  // namespace tutorial_testing
