/*
 * Checks that an exception thrown from user code is logged and stops neither the code after it nor
 * the following frames. The first test makes a component throw from one named lifecycle callback,
 * next to a healthy component that counts its own calls. The second does the same for work owned
 * by no component: phase hooks, posted work, timers, streams and scene handlers, described by a
 * table of cases. In both, the faulty party is put in first, so a lost exception would show in the
 * counts of the healthy one. Log capture supplies the expected messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Streams.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

// Throws from the one callback it is told to, every time that callback comes.
class Thrower : public Component {
  public:
    explicit Thrower(std::string callback) : _callback(std::move(callback)) {}

    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void Start() override { Maybe("Start"); }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override { Maybe("Update"); }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }

  private:
    // Compares text, not pointers, since _callback is a string. The message repeats the callback's
    // name, so the test can tell which one failed: "Update" throws "broken Update".
    void Maybe(const char* callback) const {
        if (_callback == callback) {
            throw std::runtime_error(std::string("broken ") + callback);
        }
    }
    std::string _callback;
};

// Counts what reaches it. Made after the thrower, so it comes after it in every list the engine walks.
class Counter : public Component {
  public:
    void Start() override { ++starts; }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    // The component is gone by the time the test looks at this count, so it goes into an int owned
    // by the test. The other counts are read while the component is alive.
    void OnDestroy() override {
        if (destroys != nullptr) {
            ++*destroys;
        }
    }

    int starts = 0;
    int fixedUpdates = 0;
    int updates = 0;
    int lateUpdates = 0;
    int* destroys = nullptr;  // outlives the component when set
};

class ThrowingCallbackTest : public ::testing::TestWithParam<const char*> {
  protected:
    void TearDown() override { SceneRegistry::Clear(); }

    // Declared before the runtime, so it is built first and destroyed last, and also captures what
    // the runtime logs while starting and ending.
    testing::LogCapture log;
    testing::SteppedRuntime runtime;
};

TEST_P(ThrowingCallbackTest, IsLoggedWithItsComponentAndObjectAndTheOtherCallbacksAndFramesGoOn) {
    const std::string callback = GetParam();
    int destroys = 0;
    GameObject& faulty = GameObject::Create("Faulty");
    // Waking and enabling happen inside AddComponent, so an exception that escaped there would end
    // the test at this line.
    faulty.AddComponent<Thrower>(callback);
    GameObject& healthy = GameObject::Create("Healthy");
    Counter& counter = healthy.AddComponent<Counter>();
    counter.destroys = &destroys;

    runtime.StepFrames(3);
    EXPECT_EQ(counter.starts, 1);
    EXPECT_EQ(counter.updates, 3);
    EXPECT_EQ(counter.lateUpdates, 3);
    // How many fixed steps fit in three frames depends on the runtime's time settings, so the test
    // asks just for some.
    EXPECT_GT(counter.fixedUpdates, 0);

    // Both objects go in the same frame, the faulty one first, so a throw from its OnDisable or
    // OnDestroy comes before the healthy one's turn.
    Objects::Destroy(faulty);
    Objects::Destroy(healthy);
    runtime.StepFrames(1);
    EXPECT_EQ(destroys, 1);
    // Three frames and then one more: a frame cut short by an exception still has to be counted.
    EXPECT_EQ(runtime->FrameCount(), 4);
    // A lower bound, since Update can fail once a frame while Awake fails once in all. The text
    // includes the component's full type name, so moving or renaming Thrower changes it.
    EXPECT_GE(log.CountContaining("[Runtime] " + callback +
                                  " of engine::(anonymous namespace)::Thrower on 'Faulty' failed: broken " +
                                  callback),
              1);
    EXPECT_EQ(log.CountContaining("called from inside a frame"), 0);
}

// These must match the names Thrower passes to Maybe. A name it doesn't know would throw nothing,
// and the log check would fail.
INSTANTIATE_TEST_SUITE_P(EveryLifecycleCallback, ThrowingCallbackTest,
                         ::testing::Values("Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                           "LateUpdate", "OnDisable", "OnDestroy"));

using Work = std::function<void()>;

// Work that belongs to no component: `install` queues one that throws, then one that must still run; it
// answers the subscriptions to keep while the test runs.
struct WorkCase {
    // Becomes the last part of the test's name, so it has to be unique and free of spaces.
    std::string name;
    std::function<std::vector<rx::Disposable>(Runtime&, const Work&, const Work&)> install;
    // The middle of the expected log line, between "[Runtime] " and " failed: out of order".
    std::string logged;
};

// Googletest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of WorkCase.
void PrintTo(const WorkCase& c, std::ostream* out) {
    *out << c.name;
}

class ThrowingWorkTest : public ::testing::TestWithParam<WorkCase> {
  protected:
    void TearDown() override { SceneRegistry::Clear(); }

    testing::LogCapture log;
    testing::SteppedRuntime runtime;
};

TEST_P(ThrowingWorkTest, IsLoggedAndTheWorkAfterItAndTheNextFramesStillRun) {
    int ranAfter = 0;
    GameObject& healthy = GameObject::Create("Healthy");
    Counter& counter = healthy.AddComponent<Counter>();
    const auto throwing = [] { throw std::runtime_error("out of order"); };
    const auto after = [&ranAfter] { ++ranAfter; };

    const std::vector<rx::Disposable> kept = GetParam().install(runtime.Get(), throwing, after);
    // Several frames leave room for work that isn't due at once, such as the 0.02 second timers
    // and the scene loads.
    runtime.StepFrames(5);

    // Posted work may run once while a stream calls back again and again, so the count has no
    // upper bound.
    EXPECT_GE(ranAfter, 1);
    EXPECT_EQ(counter.updates, 5);
    EXPECT_GE(log.Count(LogLevel::Error, "[Runtime] " + GetParam().logged + " failed: out of order"), 1);
}

// Runs while googletest registers the tests, before any fixture has a runtime. The cases therefore
// hold functions that are handed the runtime later, and reach for nothing but static names now.
std::vector<WorkCase> WorkCases() {
    std::vector<WorkCase> cases;
    for (FramePhase phase :
         {FramePhase::Input, FramePhase::Start, FramePhase::FixedStep, FramePhase::Update,
          FramePhase::Streams, FramePhase::Continuations, FramePhase::LateUpdate, FramePhase::EndOfFrame}) {
        // The phase is captured by value because the loop variable is gone when the hook is
        // installed.
        cases.push_back({std::string(Runtime::PhaseName(phase)) + "Hook",
                         [phase](Runtime& runtime, const Work& throwing, const Work& after) {
                             runtime.AddPhaseHook(phase, throwing);
                             runtime.AddPhaseHook(phase, after);
                             return std::vector<rx::Disposable>{};
                         },
                         std::string(Runtime::PhaseName(phase)) + " phase hook"});
    }
    cases.push_back(
        {"MainThreadWork",
         [](Runtime& runtime, const Work& throwing, const Work& after) -> std::vector<rx::Disposable> {
             runtime.Dispatcher().Post(throwing);
             runtime.Dispatcher().Post(after);
             return {};
         },
         "Main-thread work"});
    cases.push_back(
        {"NextFrameWork",
         [](Runtime& runtime, const Work& throwing, const Work& after) -> std::vector<rx::Disposable> {
             runtime.PostNextFrame(throwing);
             runtime.PostNextFrame(after);
             return {};
         },
         "Next-frame work"});
    // Both entries are pointers to member functions of the same type, so one body can schedule on
    // either timer queue. They also share one log text.
    for (const auto& [name, timers] :
         {std::pair{"Delay", &Runtime::Delays}, std::pair{"StreamTimer", &Runtime::StreamTimers}}) {
        cases.push_back({name,
                         [timers](Runtime& runtime, const Work& throwing, const Work& after) {
                             (runtime.*timers)().Schedule(0.02, throwing);
                             (runtime.*timers)().Schedule(0.02, after);
                             return std::vector<rx::Disposable>{};
                         },
                         "A timer callback"});
    }
    cases.push_back({"EveryFrameStream",
                     [](Runtime&, const Work& throwing, const Work& after) -> std::vector<rx::Disposable> {
                         // Two separate subscriptions: the exception in the first must not end the
                         // second.
                         return std::vector<rx::Disposable>{
                             rx::EveryUpdate().Subscribe([throwing] { throwing(); }),
                             rx::EveryUpdate().Subscribe([after] { after(); })};
                     },
                     "An every-frame stream"});
    cases.push_back(
        {"SceneLoadedHandler",
         [](Runtime& runtime, const Work& throwing, const Work& after) -> std::vector<rx::Disposable> {
             SceneRegistry::Register("Empty", [] {});
             // The handlers are added before the load is asked for, so they hear it. The load is
             // additive because one that replaced the scene would destroy "Healthy" and leave the
             // test with a dangling counter.
             runtime.AddSceneLoaded([throwing](Scene&, LoadSceneMode) { throwing(); });
             runtime.AddSceneLoaded([after](Scene&, LoadSceneMode) { after(); });
             SceneManager::LoadScene("Empty", LoadSceneMode::Additive);
             return {};
         },
         "A scene-loaded handler"});
    cases.push_back({"SceneLoadCompletion",
                     [](Runtime&, const Work& throwing, const Work& after) -> std::vector<rx::Disposable> {
                         SceneRegistry::Register("Empty", [] {});
                         // The operation is a local handle, dropped when install returns, yet its
                         // completion handlers still have to be called in a later frame.
                         auto operation = SceneManager::LoadSceneAsync("Empty", LoadSceneMode::Additive);
                         operation->OnCompleted([throwing](AsyncOperation&) { throwing(); });
                         operation->OnCompleted([after](AsyncOperation&) { after(); });
                         return {};
                     },
                     "A scene load's completion handler"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryQueue, ThrowingWorkTest, ::testing::ValuesIn(WorkCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace engine
