/*
 * Checks when a subscription ends and what it lets go of. One may end by its handle, its own
 * handler, the component it is bound to, a group holding it, or the runtime's teardown; dropping
 * the handle is not among these. A table of stream kinds runs the same checks over several
 * sources, and a hand-fed source tests the subscription's gate by itself. Owners are destroyed at
 * the end of a frame, so a handler bound to one still runs in the frame that destroys it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/rx/Rx.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine::rx {
namespace {

using engine::testing::SteppedRuntime;

constexpr double EighthSecond = 0.125;
// Eighth-second frames sum exactly in binary, so 0.25 s is always two frames and 0.5 s four.
RuntimeSettings EighthSecondFrames() {
    return RuntimeSettings{.simulatedFrameSeconds = EighthSecond};
}

// A stream the test feeds by hand. It deliberately keeps every observer, even after its subscription
// ends, so a delivery that still arrives shows whether the subscription's own gate holds.
class ManualSource {
  public:
    // The stream captures this source by pointer, so the source must outlive any later
    // subscribing. The subscription argument is ignored, which is why ended observers stay in the
    // list.
    Observable<int> Stream() {
        return Observable<int>([this](Observer<int> observer, const std::shared_ptr<detail::Subscription>&) {
            _observers.push_back(std::move(observer));
        });
    }
    void Emit(int value) {
        // Iterates over a copy, so a handler that subscribes during delivery cannot invalidate the
        // loop; the newcomer first hears the next value.
        const auto observers = _observers;
        for (const auto& observer : observers) {
            observer.onNext(value);
        }
    }

  private:
    std::vector<Observer<int>> _observers;
};

// A component to bind subscriptions to, whose destruction a test can hook into to run code while
// the owner is going away.
class Owner : public Component {
  public:
    std::function<void()> onDestroy;
    void OnDestroy() override {
        if (onDestroy) {
            onDestroy();
        }
    }
};

struct StreamKind {
    const char* name;
    // Builds a new stream per call, so one kind can be subscribed several times within a test.
    std::function<Observable<std::int64_t>()> make;
};

// Every stream kind as a stream of int64 (NextFrame mapped), each of which would fire within 8 frames.
std::vector<StreamKind> AllStreamKinds() {
    // With eighth-second frames the one-shot timer fires in frame 4, and the periodic timer and
    // the interval in frames 2, 4, 6 and 8. NextFrame carries no number, so it is mapped to 0 to
    // fit the common type.
    return {
        {"EveryUpdate", [] { return EveryUpdate(); }},
        {"NextFrame", [] { return NextFrame().Select([](Unit) { return std::int64_t{0}; }); }},
        {"Timer", [] { return Timer(0.5); }},
        {"Timer with period", [] { return Timer(0.25, 0.25); }},
        {"Interval", [] { return Interval(0.25); }},
    };
}

TEST(SubscriptionLifetimeTest, DisposingStopsEveryStreamKindAndTwiceIsHarmless) {
    for (const StreamKind& kind : AllStreamKinds()) {
        SCOPED_TRACE(kind.name);
        SteppedRuntime runtime(EighthSecondFrames());
        int kept = 0;
        int disposed = 0;
        // The control: it must fire in the same run, otherwise a silent stopped stream would prove
        // nothing.
        auto keep = kind.make().Subscribe([&] { ++kept; });
        auto stop = kind.make().Subscribe([&] { ++disposed; });
        EXPECT_FALSE(stop.IsDisposed());

        stop.Dispose();
        stop.Dispose();
        runtime.StepFrames(8);

        EXPECT_TRUE(stop.IsDisposed());
        EXPECT_EQ(disposed, 0);
        EXPECT_GT(kept, 0);
        keep.Dispose();
    }
}

TEST(SubscriptionLifetimeTest, DroppingTheHandleDoesNotDispose) {
    SteppedRuntime runtime(EighthSecondFrames());
    int ticks = 0;
    int frames = 0;
    {
        // The handle dies at the end of this block while the subscription goes on, held by the
        // runtime.
        auto dropped = Interval(0.25).Subscribe([&] { ++ticks; });
    }
    EveryUpdate().Subscribe([&] { ++frames; });

    runtime.StepFrames(8);

    // Eight frames are one second, which holds four quarter-second ticks.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(frames, 8);
}

TEST(SubscriptionLifetimeTest, AHandlerMayDisposeItsOwnSubscription) {
    for (const StreamKind& kind : AllStreamKinds()) {
        SCOPED_TRACE(kind.name);
        SteppedRuntime runtime(EighthSecondFrames());
        // The handler holds the handle and the subscription holds the handler, a cycle of
        // ownership. Disposing breaks it, because it releases the handlers.
        auto handle = std::make_shared<Disposable>();
        int calls = 0;
        *handle = kind.make().Subscribe([&calls, handle] {
            ++calls;
            handle->Dispose();
        });

        // Two seconds, long enough for the repeating kinds to fire many times if the dispose
        // inside the first call had no effect.
        runtime.StepFrames(16);

        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(handle->IsDisposed());
    }
}

TEST(SubscriptionLifetimeTest, DisposingReleasesWhatTheHandlersHold) {
    for (const StreamKind& kind : AllStreamKinds()) {
        SCOPED_TRACE(kind.name);
        SteppedRuntime runtime(EighthSecondFrames());
        auto held = std::make_shared<int>(0);
        // Observes the integer without keeping it alive, so it expires once the last handler copy
        // is gone.
        const std::weak_ptr<int> watch = held;
        auto subscription = kind.make().Subscribe([held] { ++*held; });
        // Leaves the copy inside the handler as the only owner.
        held.reset();
        ASSERT_FALSE(watch.expired()) << "a live subscription keeps its handler";

        // The handle is still in scope at the check below, so the release comes from disposing and
        // not from the handle's destruction.
        subscription.Dispose();

        EXPECT_TRUE(watch.expired());
    }
}

TEST(SubscriptionLifetimeTest, BoundSubscriptionsEndWhenTheOwnerIsDestroyed) {
    // Destroying the component alone and destroying its whole object must end the bindings alike.
    for (const bool destroyWholeObject : {false, true}) {
        SCOPED_TRACE(destroyWholeObject ? "object destroyed" : "component destroyed");
        SteppedRuntime runtime(EighthSecondFrames());
        GameObject& object = GameObject::Create("Owner");
        auto& owner = object.AddComponent<Owner>();
        std::vector<std::string> calls;
        std::vector<Disposable> handles;
        for (const StreamKind& kind : AllStreamKinds()) {
            const std::string name = kind.name;
            handles.push_back(kind.make().Subscribe([&calls, name] { calls.push_back(name); }).AddTo(owner));
        }
        runtime.StepFrames(1);  // EveryUpdate and NextFrame fire
        // Forgets the names from frame 1, so the next comparison covers frame 2 alone.
        calls.clear();

        // Destruction waits for the end of the frame, so frame 2 still runs the bound handlers.
        if (destroyWholeObject) {
            Objects::Destroy(object);
        } else {
            Objects::Destroy(owner);
        }
        runtime.StepFrames(1);
        // Both periodic streams are due at 0.25 s and run in subscription order ahead of
        // EveryUpdate. NextFrame already completed in frame 1, and the single timer would not be
        // due before frame 4.
        EXPECT_EQ(calls, (std::vector<std::string>{"Timer with period", "Interval", "EveryUpdate"}));
        calls.clear();

        // Runs well past frame 4, so the single timer, which never fired, is shown to be cancelled
        // too.
        runtime.StepFrames(16);

        EXPECT_TRUE(calls.empty());
        for (const Disposable& handle : handles) {
            EXPECT_TRUE(handle.IsDisposed());
        }
    }
}

TEST(SubscriptionLifetimeTest, BoundSubscriptionIsNeverCalledAfterTheOwnerDiedEvenInTheSameFrame) {
    SteppedRuntime runtime;
    ManualSource source;
    auto& owner = GameObject::Create("Owner").AddComponent<Owner>();
    std::vector<int> received;
    source.Stream().Subscribe([&](int value) { received.push_back(value); }).AddTo(owner);
    // The end-of-frame hooks run after the frame's deferred destruction.
    runtime->AddPhaseHook(FramePhase::EndOfFrame, [&] { source.Emit(2); });
    // Delivered at once, outside any frame, while the owner is alive; this is the one value that
    // may arrive.
    source.Emit(1);

    Objects::Destroy(owner);
    // Destruction happens first and the hook then emits 2 within the same frame. The source still
    // holds the observer, so only the subscription's gate can stop that value, and the 3 sent
    // afterwards.
    runtime.StepFrames(1);
    source.Emit(3);

    EXPECT_EQ(received, std::vector<int>{1});
}

TEST(SubscriptionLifetimeTest, ASubscriptionBoundDuringTheOwnersOwnDestructionNeverFires) {
    SteppedRuntime runtime(EighthSecondFrames());
    auto& owner = GameObject::Create("Owner").AddComponent<Owner>();
    int calls = 0;
    Disposable late;
    // Binding to an owner already being destroyed has to end the subscription, since the owner
    // will have no later moment at which to do it.
    owner.onDestroy = [&] {
        late = EveryUpdate().Subscribe([&] { ++calls; }).AddTo(owner);
        Interval(0.125).Subscribe([&] { ++calls; }).AddTo(owner);
    };

    Objects::Destroy(owner);
    // The first frame carries out the destruction; the other three would each call both handlers
    // if the late bindings had survived.
    runtime.StepFrames(4);

    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(late.IsDisposed());
}

TEST(SubscriptionLifetimeTest, ManySubscriptionsBoundToOneOwnerAllEndWithIt) {
    SteppedRuntime runtime(EighthSecondFrames());
    auto& owner = GameObject::Create("Owner").AddComponent<Owner>();
    int calls = 0;
    // Short timers that complete on their own, as a weapon's fire-rate waits do, then long ones.
    for (int i = 0; i < 100; ++i) {
        Timer(0.0).Subscribe([&] { ++calls; }).AddTo(owner);
    }
    // Zero-delay timers fire in the next Streams phase and complete, so the owner has 100 finished
    // subscriptions behind it before the live ones are bound.
    runtime.StepFrames(1);
    ASSERT_EQ(calls, 100);
    for (int i = 0; i < 40; ++i) {
        Interval(0.125).Subscribe([&] { ++calls; }).AddTo(owner);
    }
    runtime.StepFrames(1);
    // The 100 timers stay silent and the 40 intervals tick once each, giving 140.
    ASSERT_EQ(calls, 140);

    Objects::Destroy(owner);
    runtime.StepFrames(1);  // still alive in this frame
    // Reset only after the destruction frame, in which the 40 intervals still ticked.
    calls = 0;
    runtime.StepFrames(4);

    EXPECT_EQ(calls, 0);
}

TEST(SubscriptionLifetimeTest, ActionDisposableRunsOnceOnDisposeOrWithItsOwner) {
    SteppedRuntime runtime;
    int runs = 0;
    const auto action = Disposable::Create([&] { ++runs; });
    // A copied handle refers to the same action, so disposing through both runs it once.
    const Disposable same = action;
    action.Dispose();
    same.Dispose();
    EXPECT_EQ(runs, 1);

    auto& owner = GameObject::Create("Owner").AddComponent<Owner>();
    Disposable::Create([&] { ++runs; }).AddTo(owner);  // the owner keeps it; the handle is dropped
    // Two frames with the handle gone show that dropping it does not run the action; the owner's
    // destruction later does.
    runtime.StepFrames(2);
    EXPECT_EQ(runs, 1);
    Objects::Destroy(owner);
    runtime.StepFrames(1);
    EXPECT_EQ(runs, 2);

    // A default-made handle refers to nothing: it tests false yet counts as disposed, so callers
    // may dispose it without checking.
    Disposable empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty.IsDisposed());
    empty.Dispose();  // harmless
}

TEST(SubscriptionLifetimeTest, CompositeDisposesMembersAndLaterAdditions) {
    SteppedRuntime runtime(EighthSecondFrames());
    int ticks = 0;
    CompositeDisposable group;
    Interval(0.125).Subscribe([&] { ++ticks; }).AddTo(group);
    EveryUpdate().Subscribe([&] { ++ticks; }).AddTo(group);
    runtime.StepFrames(1);
    // One tick from the interval, due after a single frame, and one from EveryUpdate.
    ASSERT_EQ(ticks, 2);

    group.Clear();  // members go, the group stays open
    runtime.StepFrames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(group.Count(), 0u);
    EXPECT_FALSE(group.IsDisposed());

    auto removed = Interval(0.125).Subscribe([&] { ++ticks; });
    group.Add(removed);
    EXPECT_TRUE(group.Remove(removed));
    EXPECT_TRUE(removed.IsDisposed()) << "Remove disposes the member";
    // It is no longer a member, so a second removal finds nothing and reports false.
    EXPECT_FALSE(group.Remove(removed));

    group.Dispose();
    group.Dispose();
    auto late = EveryUpdate().Subscribe([&] { ++ticks; });
    group.Add(late);
    EXPECT_TRUE(late.IsDisposed()) << "a disposed group disposes what is added to it";
    // The removed interval and the late stream would both add ticks here; the count staying at 2
    // shows that neither is live.
    runtime.StepFrames(2);
    EXPECT_EQ(ticks, 2);
}

TEST(SubscriptionLifetimeTest, CompositeBoundToAnOwnerEndsWithIt) {
    SteppedRuntime runtime(EighthSecondFrames());
    auto& owner = GameObject::Create("Owner").AddComponent<Owner>();
    int ticks = 0;
    {
        CompositeDisposable group;  // dropped: the owner keeps it
        // The subscription goes into the group and the group goes to the owner, so destruction
        // reaches it through two steps.
        Interval(0.125).Subscribe([&] { ++ticks; }).AddTo(group);
        group.AddTo(owner);
    }
    runtime.StepFrames(1);
    ASSERT_EQ(ticks, 1);

    Objects::Destroy(owner);
    runtime.StepFrames(4);

    EXPECT_EQ(ticks, 2);  // the destruction frame, then nothing
}

TEST(SubscriptionLifetimeTest, HandlersMayChangeSubscriptionsDuringDispatch) {
    SteppedRuntime runtime(EighthSecondFrames());
    std::vector<std::string> journal;
    // Both handles are declared ahead of the first subscription because its handler captures them
    // by reference, and they are filled in only afterwards.
    Disposable later;
    Disposable added;
    auto first = EveryUpdate().Subscribe([&](std::int64_t frame) {
        journal.push_back("first " + std::to_string(frame));
        if (frame == 1) {
            later.Dispose();  // not yet called in this frame: it must not be
            // An every-frame stream started from within the every-frame pass waits for the next
            // frame, so its first value is 2, unlike one started from Update.
            added = EveryUpdate().Subscribe(
                [&](std::int64_t f) { journal.push_back("added " + std::to_string(f)); });
        }
    });
    later = EveryUpdate().Subscribe(
        [&](std::int64_t frame) { journal.push_back("later " + std::to_string(frame)); });

    runtime.StepFrames(2);

    EXPECT_EQ(journal, (std::vector<std::string>{"first 1", "first 2", "added 2"}));
    first.Dispose();
    added.Dispose();
}

TEST(SubscriptionLifetimeTest, TimerHandlersMayStartAndStopStreamsOfTheSameFrame) {
    SteppedRuntime runtime(EighthSecondFrames());
    std::vector<std::string> journal;
    Disposable doomed;
    Timer(0.125).Subscribe([&] {
        journal.push_back("timer");
        doomed.Dispose();  // due in this same pass, after this one
        Timer(0.0).Subscribe([&] { journal.push_back("timer from timer"); });
        EveryUpdate().Take(1).Subscribe([&] { journal.push_back("every frame from timer"); });
    });
    // Has the same due time as the timer above but a later subscription, so that timer runs first
    // and can still stop it.
    doomed = Timer(0.125).Subscribe([&] { journal.push_back("doomed"); });

    runtime.StepFrames(3);

    // The nested timer comes ahead of the nested every-frame stream because timers run first, and
    // the stopped timer leaves no entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"timer", "timer from timer", "every frame from timer"}));
}

TEST(SubscriptionLifetimeTest, DestroyingTheRuntimeReleasesLiveSubscriptions) {
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    // Declared outside the block, so these handles outlive the runtime and can be disposed after
    // it is gone.
    std::vector<Disposable> handles;
    {
        SteppedRuntime runtime(EighthSecondFrames());
        auto& owner = GameObject::Create("Owner").AddComponent<Owner>();
        for (const StreamKind& kind : AllStreamKinds()) {
            // Each kind is subscribed twice, once unbound and once bound to an owner, so teardown
            // has to release both sorts.
            handles.push_back(kind.make().Subscribe([held] { ++*held; }));
            kind.make().Subscribe([held] { ++*held; }).AddTo(owner);
        }
        // A handler that holds its own handle: only the runtime's teardown can end it.
        auto self = std::make_shared<Disposable>();
        *self = Interval(0.125).Subscribe([self, held] { ++*held; });
        runtime.StepFrames(1);
        // From here only the handlers keep the integer alive, so its expiry after the block shows
        // that teardown dropped them.
        held.reset();
        ASSERT_FALSE(watch.expired());
    }

    EXPECT_TRUE(watch.expired()) << "the runtime's teardown dropped every handler";
    for (const Disposable& handle : handles) {
        handle.Dispose();  // harmless with the runtime gone
    }

    // The next runtime starts with fresh streams.
    SteppedRuntime next(EighthSecondFrames());
    std::vector<std::int64_t> frames;
    EveryUpdate().Take(2).Subscribe([&](std::int64_t frame) { frames.push_back(frame); });
    next.StepFrames(3);
    // Counting begins at 1 again, so nothing of the earlier runtime's frames or streams carries
    // over.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2}));
}

}  // namespace
}  // namespace engine::rx
