// The quests screens with quest answers scripted on a loopback server: the countdown across the end of a
// quest day (the real backend's day follows the wall clock, so it cannot be ended on demand) and lists the
// real backend never gives (quests without a target, more quests than rows).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/hangar/UiScreenQuests.h"
#include "game/hangar/UiSystem.h"
#include "tests/game/hangar/ScriptedHangarTest.h"

namespace {

using backend_testing::Envelope;
using Script::Content::HangarQuestsPath;
using Script::Meta::QuestsProvider;
using Script::Ui::Screens::UiScreens;
using Script::Ui::Screens::UiSystem;
using Script::Ui::Screens::HangarUiScreens::UiScreenQuests;
using test_support::FaultServer;

constexpr const char* DayChange = "/api/quests/daily?tryChangeDay=True";

std::string Day(int secondsLeft, const std::string& questId, int progress, int value, bool changed = false) {
    return Envelope(R"({"secondsLeft":)" + std::to_string(secondsLeft) + R"(,"items":[{"id":")" + questId +
                    R"(","type":2,"reward":300,"value":)" + std::to_string(value) + R"(,"progress":)" +
                    std::to_string(progress) + R"(}],"wallet":[],"successChangeDay":)" +
                    (changed ? "true" : "false") + "}");
}

class ScriptedQuestsTest : public hangar_testing::ScriptedHangarTest {
  protected:
    UiScreenQuests& Screen() { return *UiSystem::Instance()->GetScreen<UiScreenQuests>(); }
    std::string Timer() const { return _ui.Text(std::string(HangarQuestsPath) + "/LabelTimer"); }
    std::string CardTask(int i) const {
        return _ui.Text(std::string(HangarQuestsPath) + "/Cards/Card" + std::to_string(i) + "/Progress");
    }
};

// The day ends while the screen is open: the ended text and no cards, then the next day's cards and its
// countdown as soon as the server has changed the day.
TEST_F(ScriptedQuestsTest, TheNextDaysCardsComeWhenATickSeesTheDayChange) {
    _server.Script("/api/quests/daily", FaultServer::Answer::Json(Day(3, "today", 1, 15)));
    _server.Script(DayChange, FaultServer::Answer::Json(Day(86400, "tomorrow", 0, 20, true)));
    AwaitDone(QuestsProvider::Instance().GetNewData());
    UiSystem::Instance()->ChangeState(UiScreens::Quests);
    ASSERT_TRUE(PumpUntil([&] { return Screen().IsTimerRunning(); }));
    EXPECT_EQ(CardTask(0), "1 / 15");

    ASSERT_TRUE(PumpUntil([&] { return Timer() == L("quest_ended_today"); }));
    EXPECT_TRUE(Screen().Cards().empty());

    ASSERT_TRUE(PumpUntil([&] { return Screen().Cards().size() == 1u; }));
    _runtime.StepFrames(1);
    EXPECT_EQ(CardTask(0), "0 / 20");
    EXPECT_EQ(Timer().rfind(L("quest_refresh_timer") + " ", 0), 0u) << Timer();
    EXPECT_TRUE(Screen().IsTimerRunning());
    EXPECT_EQ(_server.CountTo(DayChange), 1);
}

// While the day-change request waits for its answer, every tick shares it instead of starting its own.
TEST_F(ScriptedQuestsTest, TicksWhileTheDayChangeIsPendingShareOneRequest) {
    _server.Script("/api/quests/daily", FaultServer::Answer::Json(Day(1, "today", 1, 15)));
    _server.Script(DayChange, FaultServer::Answer::Json(Day(86400, "tomorrow", 0, 20, true))
                                  .After(std::chrono::milliseconds(3000)));
    AwaitDone(QuestsProvider::Instance().GetNewData());
    UiSystem::Instance()->ChangeState(UiScreens::Quests);
    ASSERT_TRUE(PumpUntil([&] { return _server.CountTo(DayChange) >= 1; }));
    PumpFor(2.5);
    EXPECT_EQ(_server.CountTo(DayChange), 1);
    ASSERT_TRUE(PumpUntil([&] { return Screen().Cards().size() == 1u; }));
    EXPECT_EQ(_server.CountTo(DayChange), 1);
}

// Hidden before the first countdown answer came: that answer starts no timer.
TEST_F(ScriptedQuestsTest, AFillThatResumesAfterHideStartsNoTimer) {
    // A fresh cache counts its day as over, so the first fill asks the server for the day.
    _server.Script(
        DayChange,
        FaultServer::Answer::Json(Day(500, "today", 0, 15, true)).After(std::chrono::milliseconds(500)));
    UiSystem::Instance()->ChangeState(UiScreens::Quests);
    UiSystem::Instance()->ChangeState(UiScreens::MainMenu);
    ASSERT_TRUE(PumpUntil([&] { return QuestsProvider::Instance().QuestsCards != nullptr; }));
    PumpFor(2.0);
    EXPECT_FALSE(Screen().IsTimerRunning());
    EXPECT_FALSE(_ui.IsActive(HangarQuestsPath));
}

// A quest without a target fills nothing and cannot be picked up.
TEST_F(ScriptedQuestsTest, AQuestWithoutATargetIsNeitherFilledNorPickable) {
    _server.Script("/api/quests/daily", FaultServer::Answer::Json(Day(500, "broken", 0, 0)));
    AwaitDone(QuestsProvider::Instance().GetNewData());
    UiSystem::Instance()->ChangeState(UiScreens::Quests);
    _runtime.StepFrames(2);
    const std::string card = std::string(HangarQuestsPath) + "/Cards/Card0";
    EXPECT_FLOAT_EQ(_ui.Fill(card + "/ProgressBar"), 0.f);
    EXPECT_EQ(engine::Color32::FromColor(_ui.Get<engine::ui::Image>(card + "/ButtonPickUp").GetColor()),
              engine::Color32(150, 150, 150, 255));
    _ui.Click(card + "/ButtonPickUp");
    PumpFor(0.5);
    EXPECT_EQ(_server.CountTo("/api/quests/daily/pick-up"), 0);
    // Nor can it be collected from the main menu.
    UiSystem::Instance()->ChangeState(UiScreens::MainMenu);
    EXPECT_FALSE(
        _ui.IsActive(std::string(Script::Content::HangarMainMenuPath) + "/QuestsBlock/Rows/Quest0/Collect"));
    EXPECT_FLOAT_EQ(
        _ui.Fill(std::string(Script::Content::HangarMainMenuPath) + "/QuestsBlock/Rows/Quest0/ProgressBar"),
        0.f);
}

// Five quests and one of type None: the main menu lists the first four others.
TEST_F(ScriptedQuestsTest, TheMainMenuListsFourQuestsAndSkipsNone) {
    std::string items;
    for (const auto& [id, type] : {std::pair{"a", 1}, std::pair{"none", 0}, std::pair{"b", 2},
                                   std::pair{"c", 3}, std::pair{"d", 1}, std::pair{"e", 2}}) {
        items += std::string(items.empty() ? "" : ",") + R"({"id":")" + id + R"(","type":)" +
                 std::to_string(type) + R"(,"reward":100,"value":3,"progress":)" +
                 (std::string(id) == "b" ? "3" : "2") + "}";
    }
    _server.Script("/api/quests/daily",
                   FaultServer::Answer::Json(Envelope(R"({"secondsLeft":500,"items":[)" + items +
                                                      R"(],"wallet":[],"successChangeDay":false})")));
    AwaitDone(QuestsProvider::Instance().GetNewData());
    UiSystem::Instance()->ChangeState(UiScreens::MainMenu);
    _runtime.StepFrames(2);
    const std::string rows = std::string(Script::Content::HangarMainMenuPath) + "/QuestsBlock/Rows/Quest";
    std::vector<std::string> names;
    for (int i = 0; _ui.Exists(rows + std::to_string(i)); ++i) {
        names.push_back(_ui.Text(rows + std::to_string(i) + "/Name"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{L("deal_damage"), L("defeat_enemies"), L("fight_battles"),
                                               L("deal_damage")}));
    EXPECT_FALSE(_ui.IsActive(rows + "0/Collect")) << "2 / 3";
    EXPECT_TRUE(_ui.IsActive(rows + "1/Collect")) << "3 / 3";
    EXPECT_FLOAT_EQ(_ui.Fill(rows + "0/ProgressBar"), 2.f / 3.f);
}

}  // namespace
