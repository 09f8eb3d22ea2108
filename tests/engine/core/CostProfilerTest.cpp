/*
 * Measures real sleeps to check that time is charged to the right cost section: to the innermost
 * open scope, to components of an attributed type, and to nothing while profiling is off. The
 * profiler's switch, attributions and totals are static, so the fixture restores them around each
 * test. Lower bounds rest on sleep_for not returning early, and upper bounds leave slack for a
 * late wake-up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/CostProfiler.h"
#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::CostProfiler;
using engine::CostSection;
using namespace std::chrono_literals;

class CostProfilerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CostProfiler::ClearAttributions();
        CostProfiler::Reset();
    }
    void TearDown() override {
        CostProfiler::SetEnabled(false);
        CostProfiler::ClearAttributions();
        CostProfiler::Reset();
    }
};

// Works for a while in each Update.
class Busy : public engine::Component {
  public:
    void Update() override { std::this_thread::sleep_for(3ms); }
};
// Of a type derived from Busy, and slower.
class OtherBusy : public Busy {
  public:
    void Update() override { std::this_thread::sleep_for(30ms); }
};

TEST_F(CostProfilerTest, SwitchedOffItCountsNothing) {
    {
        const CostProfiler::Scope scope(CostSection::Physics);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(CostProfiler::Seconds(CostSection::Physics), 0.0);
}

TEST_F(CostProfilerTest, AnInnerSectionsTimeCountsOnlyToIt) {
    CostProfiler::SetEnabled(true);
    {
        const CostProfiler::Scope bots(CostSection::Bots);
        std::this_thread::sleep_for(1ms);
        {
            const CostProfiler::Scope navigation(CostSection::Navigation);
            std::this_thread::sleep_for(60ms);
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GE(CostProfiler::Seconds(CostSection::Navigation), 0.059);
    EXPECT_GE(CostProfiler::Seconds(CostSection::Bots), 0.0019);
    // Bots sleeps 1 + 1 ms itself; charging it the inner 60 ms as well would give at least 62 ms,
    // past this limit.
    EXPECT_LT(CostProfiler::Seconds(CostSection::Bots), 0.045) << "the bot's part excludes the query";
    EXPECT_EQ(CostProfiler::Seconds(CostSection::Physics), 0.0);

    CostProfiler::Reset();
    EXPECT_EQ(CostProfiler::Seconds(CostSection::Navigation), 0.0);
}

TEST_F(CostProfilerTest, TheFrameLoopCountsTheCallbacksOfAttributedComponents) {
    engine::testing::SteppedRuntime runtime;
    engine::GameObject::Create("Bot").AddComponent<Busy>();
    engine::GameObject::Create("Other").AddComponent<OtherBusy>();
    CostProfiler::AttributeType(typeid(Busy), CostSection::Bots);
    CostProfiler::SetEnabled(true);
    runtime.StepFrames(4);  // Start, then Updates
    const double bots = CostProfiler::Seconds(CostSection::Bots);
    // Three Updates of 3 ms make 9 ms. Were OtherBusy matched through its base class, its three
    // would add 90 ms and break the upper bound.
    EXPECT_GE(bots, 0.0089) << "three Updates or more of the attributed type";
    EXPECT_LT(bots, 0.06) << "the derived type is not attributed";

    CostProfiler::SetEnabled(false);
    runtime.StepFrames(2);
    // Exact equality of doubles is fair here, as the total must not be touched at all.
    EXPECT_EQ(CostProfiler::Seconds(CostSection::Bots), bots) << "off, nothing is added";
}

}  // namespace
