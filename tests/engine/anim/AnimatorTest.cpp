/*
 * Checks how an Animator moves through a table of states and raises the events of its clips. Most
 * tests share one soldier table and one object that carries the Animator next to an EventRecorder.
 * A test sets parameters, lets the stepped runtime play frames, and then reads the state, the
 * pending triggers and the recorded events. Setting a parameter moves nothing by itself:
 * transitions are taken when frames run, so a step has to come between a write and the check of
 * its effect. Separate tests cover a destroyed object, a faulty table and an Animator without a
 * controller.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorState;
using engine::AnimatorStateTransition;
using engine::GameObject;
using engine::LogLevel;

// Writes down every animation event its object raises, with the frame it came in.
class EventRecorder : public engine::Component {
  public:
    struct Received {
        std::string name;
        int frame;
    };
    std::vector<Received> received;
    // Optional hook for tests that misbehave inside the callback by throwing, switching state or
    // destroying the object. Left empty, the recorder only records.
    std::function<void(std::string_view)> onEvent;

    void OnAnimationEvent(std::string_view name) override {
        // Recorded before the hook runs, so an event whose handler throws still counts as
        // received. The name is copied because a string_view does not own its text.
        received.push_back({std::string(name), engine::Time::FrameCount()});
        if (onEvent) {
            onEvent(name);
        }
    }

    // Drops the frame numbers, for tests that care only about which events came and in what order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& r : received) {
            names.push_back(r.name);
        }
        return names;
    }
};

// Serves both as the length of the jump clip and as the time of its last event, which puts
// "JumpCompleted" on the very end of the clip. At 60 frames a second it is 48 frames.
constexpr float JumpLength = 0.8f;

// A soldier-like table: locomotion, a jump clip that ends with "JumpCompleted" and goes back, a looping
// reload, and death from any state.
std::shared_ptr<const AnimatorController> SoldierTable() {
    auto table = std::make_shared<AnimatorController>("Soldier");
    table->AddFloat("SpeedX")
        .AddFloat("SpeedY")
        .AddBool("Aim")
        .AddBool("Reload")
        .AddInt("AnimationType", 2)
        .AddTrigger("JumpObstacle")
        .AddTrigger("Dead");
    // Locomotion goes in first, and the tests expect a newly set controller to be in it before any
    // frame has run. Reload loops and repeats its event; the jump does not loop, so each of its
    // two events comes once per jump.
    table->AddState({"Locomotion", 1.f, true, 1.f, {}})
        .AddState({"Jump", JumpLength, false, 1.f, {{0.2f, "JumpTakeOff"}, {JumpLength, "JumpCompleted"}}})
        .AddState({"Reload", 0.5f, true, 1.f, {{0.25f, "MagazineOut"}}})
        .AddState({"Death", 2.f, false, 1.f, {}});
    // Reload leads only back to Locomotion, so a jump asked for while reloading has to wait. The
    // jump's way back has no condition: it is taken when the clip has ended. Death can be entered
    // from any state and has no transition of its own out of it.
    table
        ->AddTransition("Locomotion",
                        {"Jump", {{AnimatorConditionMode::If, "JumpObstacle", 0.f}}, false, false})
        .AddTransition("Locomotion", {"Reload", {{AnimatorConditionMode::If, "Reload", 0.f}}, false, false})
        .AddTransition("Reload",
                       {"Locomotion", {{AnimatorConditionMode::IfNot, "Reload", 0.f}}, false, false})
        .AddTransition("Jump", {"Locomotion", {}, true, false})
        .AddAnyStateTransition({"Death", {{AnimatorConditionMode::If, "Dead", 0.f}}, false, false});
    return table;
}

class AnimatorTest : public ::testing::Test {
  protected:
    // The members are initialised in the order they are declared: the runtime first, then the
    // object, then the components added to it. Reordering the declarations would use the object
    // before it exists.
    AnimatorTest()
        : _object(GameObject::Create("Soldier")),
          _animator(_object.AddComponent<Animator>()),
          _recorder(_object.AddComponent<EventRecorder>()) {
        _animator.SetController(SoldierTable());
    }

    // Frames of 1/60 s until `seconds` have passed.
    void Play(double seconds) { _runtime.Advance(seconds); }

    engine::testing::SteppedRuntime _runtime;
    GameObject& _object;
    Animator& _animator;
    EventRecorder& _recorder;
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndAnswerByNameAndById) {
    // A default given in the table must be readable before any write or frame.
    EXPECT_EQ(_animator.GetInteger("AnimationType"), 2);
    EXPECT_FALSE(_animator.GetBool("Aim"));

    // Values written by name are read back by id and the other way round, so both must reach the
    // same parameter.
    _animator.SetFloat("SpeedY", 2.f);
    _animator.SetFloat(Animator::StringToHash("SpeedX"), -1.5f);
    _animator.SetBool(Animator::StringToHash("Aim"), true);
    _animator.SetInteger("AnimationType", 7);

    EXPECT_FLOAT_EQ(_animator.GetFloat(Animator::StringToHash("SpeedY")), 2.f);
    EXPECT_FLOAT_EQ(_animator.GetFloat("SpeedX"), -1.5f);
    EXPECT_TRUE(_animator.GetBool("Aim"));
    EXPECT_EQ(_animator.GetInteger(Animator::StringToHash("AnimationType")), 7);
    EXPECT_NE(Animator::StringToHash("SpeedX"), Animator::StringToHash("SpeedY"));
}

TEST_F(AnimatorTest, UnknownOrMismatchedParametersWarnAndChangeNothing) {
    engine::testing::LogCapture log;
    _animator.SetBool("Flying", true);
    _animator.SetFloat("Aim", 3.f);  // a bool, not a float
    _animator.SetTrigger("SpeedY");  // a float, not a trigger
    _animator.SetInteger(12345, 1);  // an id no parameter has

    EXPECT_FALSE(_animator.GetBool("Flying"));
    EXPECT_FALSE(_animator.GetBool("Aim"));
    EXPECT_FLOAT_EQ(_animator.GetFloat("SpeedY"), 0.f);
    // One warning for each of the four writes. The count is taken after the reads above, so
    // reading the unknown "Flying" must answer false without a warning of its own.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 4u);
    EXPECT_TRUE(log.Contains("'Flying' does not exist"));
    EXPECT_TRUE(log.Contains("'Aim' is a bool, not a float"));
    EXPECT_TRUE(log.Contains("'#12345' does not exist"));
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTestsIt) {
    _animator.SetTrigger("JumpObstacle");
    EXPECT_TRUE(_animator.GetBool("JumpObstacle"));

    _runtime.StepFrames(1);
    EXPECT_TRUE(_animator.IsInState("Jump"));
    EXPECT_FALSE(_animator.GetBool("JumpObstacle"));
    // Counts how often the trigger was set, not whether it is pending, so it stays at 1 after the
    // transition has consumed it.
    EXPECT_EQ(_animator.TriggerSetCount("JumpObstacle"), 1);
}

TEST_F(AnimatorTest, ATriggerNoTransitionCanTakeStaysSetUntilOneCan) {
    _animator.SetBool("Reload", true);
    _runtime.StepFrames(1);
    ASSERT_TRUE(_animator.IsInState("Reload"));

    // The reload clip has no way into the jump: the trigger waits.
    _animator.SetTrigger("JumpObstacle");
    _runtime.StepFrames(10);
    EXPECT_TRUE(_animator.IsInState("Reload"));
    EXPECT_TRUE(_animator.GetBool("JumpObstacle"));

    _animator.SetBool("Reload", false);
    _runtime.StepFrames(1);  // back to locomotion
    _runtime.StepFrames(1);  // and the pending trigger takes it into the jump
    EXPECT_TRUE(_animator.IsInState("Jump"));
    EXPECT_FALSE(_animator.GetBool("JumpObstacle"));
}

TEST_F(AnimatorTest, ResetTriggerWithdrawsAPendingTrigger) {
    _animator.SetBool("Reload", true);
    _runtime.StepFrames(1);
    _animator.SetTrigger("JumpObstacle");
    _animator.ResetTrigger("JumpObstacle");
    _animator.SetBool("Reload", false);
    // Five frames are enough to return to Locomotion and enter the jump, and far too few to finish
    // its 0.8 s. A trigger that survived the reset would therefore show as the Jump state here.
    _runtime.StepFrames(5);
    EXPECT_TRUE(_animator.IsInState("Locomotion"));
    EXPECT_EQ(_animator.TriggerSetCount("JumpObstacle"), 1);
}

TEST_F(AnimatorTest, TheJumpClipRaisesItsEventsOnceAtTheirTimesThenReturns) {
    _animator.SetTrigger("JumpObstacle");
    const int start = engine::Time::FrameCount() + 1;  // the frame that enters the jump
    // 0.75 s lies past the take-off event at 0.2 s but short of the end at 0.8 s. The next 0.1 s
    // crosses the end.
    Play(JumpLength - 0.05);
    EXPECT_EQ(_recorder.Names(), std::vector<std::string>{"JumpTakeOff"});

    Play(0.1);
    ASSERT_EQ(_recorder.Names(), (std::vector<std::string>{"JumpTakeOff", "JumpCompleted"}));
    // The clip entered in frame `start` plays 1/60 s in it: the end comes in the 48th frame of it.
    EXPECT_EQ(_recorder.received[1].frame, start + 47);

    // Long enough for another whole jump, so a clip that looped or was entered again would add
    // events to the two.
    Play(2.0);
    EXPECT_TRUE(_animator.IsInState("Locomotion"));
    EXPECT_EQ(_recorder.received.size(), 2u);
}

TEST_F(AnimatorTest, AReceiverThatThrowsIsLoggedAndTheOthersStillHearEveryEvent) {
    engine::testing::LogCapture log;
    // Added after the throwing recorder, so this one shows that an exception in one component does
    // not keep the event from the next.
    auto& second = _object.AddComponent<EventRecorder>();
    _recorder.onEvent = [](std::string_view name) {
        if (name == "JumpTakeOff") {
            throw std::runtime_error("no legs");
        }
    };

    _animator.SetTrigger("JumpObstacle");
    Play(1.0);

    EXPECT_EQ(second.Names(), (std::vector<std::string>{"JumpTakeOff", "JumpCompleted"}));
    EXPECT_EQ(_recorder.Names(), second.Names());
    // Exactly one entry, because the handler throws only for "JumpTakeOff"; it still receives
    // "JumpCompleted" afterwards.
    EXPECT_EQ(
        log.CountContaining("OnAnimationEvent of (anonymous namespace)::EventRecorder on 'Soldier' failed: "
                            "no legs"),
        1);
    EXPECT_TRUE(_animator.IsInState("Locomotion"));
}

TEST_F(AnimatorTest, EventsReachEveryComponentOfTheObjectButNotItsChildren) {
    auto& second = _object.AddComponent<EventRecorder>();
    auto& child = GameObject::Create("Weapon", &_object.GetTransform()).AddComponent<EventRecorder>();
    auto& other = GameObject::Create("Other").AddComponent<EventRecorder>();

    _animator.SetTrigger("JumpObstacle");
    Play(1.0);

    EXPECT_EQ(_recorder.Names(), (std::vector<std::string>{"JumpTakeOff", "JumpCompleted"}));
    EXPECT_EQ(second.Names(), _recorder.Names());
    EXPECT_TRUE(child.received.empty());
    EXPECT_TRUE(other.received.empty());
}

TEST_F(AnimatorTest, ALoopingClipRaisesItsEventEveryCycle) {
    // A bool is not consumed as a trigger is, so the state holds and the clip keeps cycling until
    // the bool is cleared.
    _animator.SetBool("Reload", true);
    Play(1.3);  // cycles of 0.5 s: events at 0.25, 0.75, 1.25
    EXPECT_EQ(_recorder.Names(), (std::vector<std::string>(3, "MagazineOut")));
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndDoNotReenterTheirOwnState) {
    // Both triggers are pending in the same frame. The jump was set first, yet the any-state
    // transition wins whatever the order of the calls.
    _animator.SetTrigger("JumpObstacle");
    _animator.SetTrigger("Dead");
    _runtime.StepFrames(1);
    EXPECT_TRUE(_animator.IsInState("Death"));
    EXPECT_TRUE(_animator.GetBool("JumpObstacle"));  // not taken, so not consumed

    Play(0.5);
    _animator.SetTrigger("Dead");
    _runtime.StepFrames(1);
    EXPECT_TRUE(_animator.IsInState("Death"));
    // One frame, 0.5 s and one more frame make about 0.53 s. Had Death been entered again, the
    // time would be back near one frame, about 0.02 s.
    EXPECT_GT(_animator.CurrentStateTime(), 0.5f);  // not restarted
    EXPECT_TRUE(_animator.GetBool("Dead"));
}

TEST_F(AnimatorTest, AHandlerThatMovesTheTableStopsTheOldClipsEvents) {
    // Play leaves the jump while its events are still being raised. "JumpCompleted" lies within
    // the same advance, since 1/60 s + 1 s is past 0.8 s, but it belongs to a clip that is no
    // longer current.
    _recorder.onEvent = [this](std::string_view name) {
        if (name == "JumpTakeOff") {
            _animator.Play("Locomotion");
        }
    };
    _animator.SetTrigger("JumpObstacle");
    _runtime.StepFrames(1);
    // One long frame passes both events; the handler of the first one left the clip.
    _animator.Advance(1.f);
    EXPECT_EQ(_recorder.Names(), std::vector<std::string>{"JumpTakeOff"});
    EXPECT_TRUE(_animator.IsInState("Locomotion"));
}

// Builds its own object instead of using the fixture, whose references would dangle once the
// soldier is destroyed.
TEST(AnimatorLifetimeTest, AnObjectDestroyedByAHandlerRaisesNothingMore) {
    engine::testing::SteppedRuntime runtime;
    // Kept outside the recorder, which goes away with its object; its own list could not be read
    // at the end.
    auto received = std::make_shared<std::vector<std::string>>();
    GameObject& soldier = GameObject::Create("Soldier");
    auto& animator = soldier.AddComponent<Animator>();
    auto& recorder = soldier.AddComponent<EventRecorder>();
    animator.SetController(SoldierTable());
    recorder.onEvent = [received, &soldier](std::string_view name) {
        received->emplace_back(name);
        engine::Objects::Destroy(soldier);
    };
    // Taken while the animator is alive. It tests false once the animator is gone, whereas the
    // plain reference must not be used after the run.
    const engine::Ref<Animator> handle(animator);

    animator.SetTrigger("JumpObstacle");
    runtime.Advance(1.0);

    EXPECT_FALSE(handle);
    EXPECT_EQ(*received, std::vector<std::string>{"JumpTakeOff"});
}

TEST_F(AnimatorTest, NothingPlaysWhileDisabledOrWithTheClockStopped) {
    _animator.SetTrigger("JumpObstacle");
    _runtime.StepFrames(1);
    const float time = _animator.CurrentStateTime();

    _animator.SetEnabled(false);
    Play(2.0);
    // The time is held, not reset: a disabled animator resumes its clip where it stopped.
    EXPECT_FLOAT_EQ(_animator.CurrentStateTime(), time);

    _animator.SetEnabled(true);
    engine::Time::SetTimeScale(0.f);
    _runtime.StepFrames(30);
    EXPECT_FLOAT_EQ(_animator.CurrentStateTime(), time);
    EXPECT_TRUE(_recorder.Names() == std::vector<std::string>{});

    engine::Time::SetTimeScale(1.f);
    _animator.SetSpeed(2.f);
    Play(0.3);
    // At double speed 0.3 s of play adds 0.6 s to the clip. The tolerance of 0.04 s leaves room
    // for one frame, which is 2/60 s or about 0.033 s here. The clip stands near 0.62 s, past the
    // take-off and before the end, so only one event has come.
    EXPECT_NEAR(_animator.CurrentStateTime(), time + 0.6f, 0.04f);
    EXPECT_EQ(_recorder.Names(), std::vector<std::string>{"JumpTakeOff"});
}

TEST_F(AnimatorTest, SetControllerStartsOver) {
    _animator.SetBool("Aim", true);
    _animator.SetTrigger("Dead");
    _runtime.StepFrames(1);
    // A fresh table with the same names: parameter values, trigger counts and the current state
    // must not carry over from the old one, and no frame is needed for that.
    _animator.SetController(SoldierTable());
    EXPECT_TRUE(_animator.IsInState("Locomotion"));
    EXPECT_FALSE(_animator.GetBool("Aim"));
    EXPECT_EQ(_animator.TriggerSetCount("Dead"), 0);
}

TEST(AnimatorControllerTest, FaultyEntriesAreLoggedAndLeftOut) {
    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
    AnimatorController table("Broken");
    table.AddFloat("Speed").AddBool("Speed").AddTrigger("Go");
    table.AddState({"Idle", 0.f, false, 1.f, {}}).AddState({"Idle", 1.f, false, 1.f, {}});
    table.AddTransition("Idle", {"Run", {}, false, false});  // no state
    table.AddTransition("Idle",
                        {"Idle", {{AnimatorConditionMode::If, "Speed", 0.f}}, false, false});  // float
    table.AddTransition("Walk", {"Idle", {}, false, false});                                   // no source
    table.AddAnyStateTransition({"Idle", {{AnimatorConditionMode::If, "Missing", 0.f}}, false, false});

    EXPECT_EQ(table.Parameters().size(), 2u);
    EXPECT_EQ(table.States().size(), 1u);
    // Index 0 is "Idle", the one state that was kept.
    EXPECT_TRUE(table.TransitionsFrom(0).empty());
    EXPECT_TRUE(table.AnyStateTransitions().empty());
    // One error for each entry left out: the second "Speed", the second "Idle", the missing target
    // "Run", the condition that tests a float as a bool, the missing source "Walk" and the unknown
    // parameter "Missing".
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 6u);
}

TEST(AnimatorWithoutControllerTest, WritesWarnAndStateIsEmpty) {
    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
    auto& animator = GameObject::Create("Bare").AddComponent<Animator>();
    animator.SetBool("Aim", true);
    runtime.StepFrames(3);
    EXPECT_FALSE(animator.GetBool("Aim"));
    EXPECT_EQ(animator.CurrentStateName(), "");
    // The one warning comes from the write; neither the three frames nor the read may add another.
    EXPECT_EQ(log.CountContaining("no controller"), 1);
}

}  // namespace
