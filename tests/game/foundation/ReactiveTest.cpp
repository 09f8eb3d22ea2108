/*
 * Pins down the contract of Reactive, a value that tells its subscribers when it changes. A write
 * compares the new value with the old one, stores it in either case, and then calls the handlers
 * only if the two differ. The tests go through that path in turn: what counts as equal for each
 * kind of value, the order in which storing and calling happen, and what handlers may do while
 * they are being called. The rest covers the handler list itself: identity, duplicates, removal,
 * clearing and use from several threads.
 */
#include "game/foundation/Reactive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Script::Utils {
namespace {

using engine::Vector2;

// A reference type with an equality of its own.
struct Named {
    std::string name;
    bool operator==(const Named& other) const { return name == other.name; }
};
// A reference type without one: compared by identity.
struct Plain {
    int id = 0;
};

// Per value kind: a value other than the default, and an equal value that is a different instance where
// that can be told apart.
template <typename T>
struct Samples;
template <>
struct Samples<bool> {
    static bool Other() { return true; }
    static bool EqualToOther() { return true; }
};
template <>
struct Samples<int> {
    static int Other() { return 7; }
    static int EqualToOther() { return 7; }
};
template <>
struct Samples<float> {
    static float Other() { return 0.25f; }
    static float EqualToOther() { return 0.25f; }
};
template <>
struct Samples<Vector2> {
    static Vector2 Other() { return {1.f, -2.f}; }
    static Vector2 EqualToOther() { return {1.f, -2.f}; }
};
template <>
struct Samples<std::shared_ptr<Named>> {
    // Each call makes a new object, so the two samples are equal by name but not by pointer. That
    // lets a test tell storing an equal value from keeping the old one.
    static std::shared_ptr<Named> Other() { return std::make_shared<Named>(Named{"a"}); }
    static std::shared_ptr<Named> EqualToOther() { return std::make_shared<Named>(Named{"a"}); }
};

template <typename T>
class ReactiveValueKindsTest : public ::testing::Test {};
using ValueKinds = ::testing::Types<bool, int, float, Vector2, std::shared_ptr<Named>>;
// Runs the test below once per listed type. A type added to the list needs its own Samples
// specialization, as the general template is only declared.
TYPED_TEST_SUITE(ReactiveValueKindsTest, ValueKinds);

TYPED_TEST(ReactiveValueKindsTest, RaisesOnlyOnAChangeByTheDefaultEqualityButAlwaysStores) {
    using T = TypeParam;
    Reactive<T> reactive;
    std::vector<T> raised;
    reactive.Changed += [&](T value) { raised.push_back(value); };
    // Compared through DefaultEquality, because == on shared pointers would compare addresses and
    // not the objects.
    EXPECT_TRUE(DefaultEquality<T>::Equals(reactive.Value(), T{})) << "starts at the default of T";

    reactive.SetValue(T{});
    EXPECT_TRUE(raised.empty()) << "writing the default over the default is no change";

    reactive.SetValue(Samples<T>::Other());
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_TRUE(DefaultEquality<T>::Equals(raised[0], Samples<T>::Other()));

    const T equal = Samples<T>::EqualToOther();
    reactive.SetValue(equal);
    EXPECT_EQ(raised.size(), 1u) << "an equal value raises nothing";
    // For shared pointers == is true only for the same object, so this shows that the new instance
    // replaced the old one even though nothing was raised. For the other kinds it just confirms
    // the value.
    EXPECT_TRUE(reactive.Value() == equal) << "but is stored all the same";

    reactive.SetValue(T{});
    EXPECT_EQ(raised.size(), 2u);
}

TEST(ReactiveTest, NewBoolStartsFalseAndRaisesOncePerChange) {
    Reactive<bool> isDead;
    std::vector<bool> raised;
    isDead.Changed += [&](bool value) { raised.push_back(value); };

    EXPECT_FALSE(isDead.Value());
    // False over false raises nothing, the first true raises once, and the repeated true raises
    // nothing, which leaves a single entry.
    isDead.SetValue(false);
    isDead.SetValue(true);
    isDead.SetValue(true);

    EXPECT_EQ(raised, std::vector<bool>{true});
}

TEST(ReactiveTest, InitialValueIsTheBaseOfTheFirstComparisonAndIsNotReplayed) {
    Reactive<int> reactive(INT_MIN);
    std::vector<int> raised;
    reactive.Changed += [&](int value) { raised.push_back(value); };
    EXPECT_TRUE(raised.empty()) << "subscribing replays nothing";
    EXPECT_EQ(reactive.Value(), INT_MIN);

    // Zero is the default of int, so this raises only because the comparison starts from INT_MIN,
    // the value given to the constructor.
    reactive.SetValue(0);

    EXPECT_EQ(raised, std::vector<int>{0});
}

TEST(ReactiveTest, VectorComparesBothComponentsExactly) {
    Reactive<Vector2> axes(Vector2{0.5f, 0.5f});
    std::vector<Vector2> raised;
    axes.Changed += [&](Vector2 value) { raised.push_back(value); };

    axes.SetValue({0.5f, 0.5f});
    axes.SetValue({0.5f, 0.75f});
    // The smallest possible step above 0.5 already counts as a change, so there is no tolerance.
    // The first write repeats both components and raises nothing, which leaves two changes.
    axes.SetValue({std::nextafter(0.5f, 1.f), 0.75f});

    EXPECT_EQ(raised, (std::vector<Vector2>{{0.5f, 0.75f}, {std::nextafter(0.5f, 1.f), 0.75f}}));
}

TEST(ReactiveTest, FloatEqualityIsExactAndANanEqualsANan) {
    Reactive<float> percent;
    int raised = 0;
    percent.Changed += [&](float) { ++raised; };

    percent.SetValue(-0.f);  // equal to 0
    // The smallest float above zero differs from the stored -0 and raises first. The first NaN
    // raises second, and the NaN after it counts as equal. With the plain == of floats a NaN would
    // differ from itself and raise on every write.
    percent.SetValue(std::nextafter(0.f, 1.f));
    percent.SetValue(std::numeric_limits<float>::quiet_NaN());
    percent.SetValue(std::numeric_limits<float>::quiet_NaN());

    EXPECT_EQ(raised, 2);
}

TEST(ReactiveTest, SharedObjectsCompareByTheirOwnEqualityOrElseByIdentity) {
    Reactive<std::shared_ptr<Named>> named;
    int namedRaised = 0;
    named.Changed += [&](const std::shared_ptr<Named>&) { ++namedRaised; };
    // Null over null is no change. The first "a" raises, the second is equal by name, "b" raises,
    // and going back to null raises again, which makes 3.
    named.SetValue(nullptr);
    named.SetValue(std::make_shared<Named>(Named{"a"}));
    named.SetValue(std::make_shared<Named>(Named{"a"}));
    named.SetValue(std::make_shared<Named>(Named{"b"}));
    named.SetValue(nullptr);
    EXPECT_EQ(namedRaised, 3);

    Reactive<std::shared_ptr<Plain>> plain;
    int plainRaised = 0;
    plain.Changed += [&](const std::shared_ptr<Plain>&) { ++plainRaised; };
    const auto one = std::make_shared<Plain>();
    plain.SetValue(one);
    plain.SetValue(one);
    plain.SetValue(std::make_shared<Plain>());  // same contents, another object
    EXPECT_EQ(plainRaised, 2);
}

TEST(ReactiveTest, HandlersRunInOrderAndAlreadySeeTheNewValue) {
    Reactive<int> health(100);
    std::vector<std::string> journal;
    health.Changed += [&](int value) {
        // Records both the argument and what Value() returns during the call. "first 60 60" shows
        // that the new value is stored before the first handler runs.
        journal.push_back("first " + std::to_string(value) + " " + std::to_string(health.Value()));
    };
    health.Changed += [&](int value) { journal.push_back("second " + std::to_string(value)); };

    health.SetValue(60);

    EXPECT_EQ(journal, (std::vector<std::string>{"first 60 60", "second 60"}));
}

TEST(ReactiveTest, AHandlerThatWritesRunsANestedWriteAndLaterHandlersGetTheOuterValue) {
    Reactive<int> value;
    std::vector<std::string> journal;
    value.Changed += [&](int v) {
        journal.push_back("clamp sees " + std::to_string(v));
        if (v > 10) {
            // This write runs to its end, calling both handlers with 10, before the outer one
            // continues. It does not recurse further because 10 is not above 10. The display
            // handler is then still called with the outer 15, so its last argument differs from
            // the stored 10. A handler that needs the current value should read Value().
            value.SetValue(10);
        }
    };
    value.Changed += [&](int v) { journal.push_back("display sees " + std::to_string(v)); };

    value.SetValue(15);

    EXPECT_EQ(journal, (std::vector<std::string>{"clamp sees 15", "clamp sees 10", "display sees 10",
                                                 "display sees 15"}));
    EXPECT_EQ(value.Value(), 10);
}

// Handlers with a stable identity, as the game's components use them.
std::vector<std::string>* journalOfFree = nullptr;
// A plain function can't capture a journal, so it writes through the pointer above. A test must
// set that pointer before the first change and must not leave it pointing at a local that is gone.
void FreeHandler(int value) {
    journalOfFree->push_back("free " + std::to_string(value));
}

struct Listener {
    std::vector<std::string> journal;
    void OnChanged(int value) { journal.push_back("method " + std::to_string(value)); }
};

TEST(ReactiveTest, TheSameHandlerAddedTwiceRunsTwiceAndRemovalTakesItsLastOccurrence) {
    std::vector<std::string> journal;
    journalOfFree = &journal;
    Reactive<int> value;
    // Kept in a variable so that the same handler object can be passed to the removal later.
    const Reactive<int>::Handler other = [&](int v) { journal.push_back("other " + std::to_string(v)); };

    value.Changed += FreeHandler;
    value.Changed += other;
    value.Changed += FreeHandler;
    value.SetValue(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"free 1", "other 1", "free 1"}));

    journal.clear();
    value.Changed -= FreeHandler;  // the last one: the order left is free, other
    value.SetValue(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"free 2", "other 2"}));

    journal.clear();
    value.Changed -= FreeHandler;
    // The first removal here takes the last remaining FreeHandler. Removing a handler that isn't
    // in the list must be harmless.
    value.Changed -= FreeHandler;  // absent: nothing happens
    value.Changed -= [](int) {};   // a new lambda is a handler of its own: nothing happens
    value.SetValue(3);
    EXPECT_EQ(journal, std::vector<std::string>{"other 3"});

    journal.clear();
    value.Changed -= other;  // a kept handler object removes itself
    value.SetValue(4);
    EXPECT_TRUE(journal.empty());
    journalOfFree = nullptr;
}

TEST(ReactiveTest, AMethodBoundToTheSameObjectIsTheSameHandler) {
    Reactive<int> value;
    Listener a;
    Listener b;
    // Object and method together make the identity: a is subscribed twice and b once, so the first
    // change gives a two entries and b one.
    value.Changed += {&a, &Listener::OnChanged};
    value.Changed += {&a, &Listener::OnChanged};
    value.Changed += {&b, &Listener::OnChanged};
    value.SetValue(1);
    EXPECT_EQ(a.journal.size(), 2u);
    EXPECT_EQ(b.journal.size(), 1u);

    // Takes away one of a's two subscriptions, so each listener gets one entry from the next
    // change: a reaches 3 and b reaches 2.
    value.Changed -= {&a, &Listener::OnChanged};
    value.SetValue(2);
    EXPECT_EQ(a.journal.size(), 3u);
    EXPECT_EQ(b.journal.size(), 2u);

    // The id stands for the handler and not for this one subscription. After both removals b has
    // none left and stays at 2, while a goes on to 4.
    const HandlerId id = value.Changed.Add({&b, &Listener::OnChanged});
    value.Changed.Remove(id);
    value.Changed.Remove(id);  // removes the first one added for b as well: same handler
    value.SetValue(3);
    EXPECT_EQ(a.journal.size(), 4u);
    EXPECT_EQ(b.journal.size(), 2u);
}

TEST(ReactiveTest, ClearDropsEveryHandlerAndKeepsTheValue) {
    Reactive<int> ammo(30);
    int raised = 0;
    ammo.Changed += [&](int) { ++raised; };
    ammo.Changed += [&](int) { ++raised; };

    ammo.Clear();
    // Nobody is told, but the write itself still works, so the value becomes 29.
    ammo.SetValue(29);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(ammo.Value(), 29);

    ammo.Changed += [&](int) { ++raised; };
    ammo.SetValue(28);
    EXPECT_EQ(raised, 1) << "handlers added after Clear work again";
}

// A handler may add and remove others while a change is being delivered. The running change
// finishes with its original list, so the removed handler still gets 1 and the added one doesn't.
// Both edits take effect from the next change, where 2 reaches first and added.
TEST(ReactiveTest, AChangeKeepsTheHandlerListItStartedWith) {
    Reactive<int> value;
    std::vector<std::string> journal;
    const Reactive<int>::Handler removedMeanwhile = [&](int v) {
        journal.push_back("removed " + std::to_string(v));
    };
    value.Changed += [&](int v) {
        journal.push_back("first " + std::to_string(v));
        // Limits the edits to the first change; otherwise the second would add another handler.
        if (v == 1) {
            value.Changed -= removedMeanwhile;
            value.Changed += [&](int w) { journal.push_back("added " + std::to_string(w)); };
        }
    };
    value.Changed += removedMeanwhile;

    value.SetValue(1);
    value.SetValue(2);

    EXPECT_EQ(journal, (std::vector<std::string>{"first 1", "removed 1", "first 2", "added 2"}));
}

TEST(ReactiveTest, AHandlerExceptionReachesTheWriterAndSkipsTheRest) {
    Reactive<int> value;
    int after = 0;
    value.Changed += [](int) { throw std::runtime_error("handler failed"); };
    value.Changed += [&](int) { ++after; };

    EXPECT_THROW(value.SetValue(5), std::runtime_error);

    // The value was stored before the handler threw and is not rolled back. The second handler
    // never ran, so a throwing handler hides the change from those after it.
    EXPECT_EQ(value.Value(), 5);
    EXPECT_EQ(after, 0);
}

TEST(ReactiveTest, ConcurrentSubscriptionsNeverLoseAHandler) {
    constexpr int Threads = 4;
    constexpr int PerThread = 300;
    Reactive<int> value;
    std::atomic<int> calls{0};
    // Sized up front with one inner list per thread, so workers append to their own list without a
    // lock and the outer vector never moves.
    std::vector<std::vector<HandlerId>> ids(Threads);
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            // Holds the workers until they have all been created, so that their subscriptions
            // overlap instead of running one thread after another.
            while (!go.load()) {
            }
            for (int i = 0; i < PerThread; ++i) {
                // Each pass adds a handler with its own identity although the code is the same, so
                // its id later removes just that one.
                ids[t].push_back(value.Changed.Add([&](int) { calls.fetch_add(1); }));
            }
        });
    }
    go = true;
    for (auto& worker : workers) {
        worker.join();
    }
    // Read after the joins, when no worker is running. A lost update would leave fewer than 4 *
    // 300 = 1200 handlers.
    ASSERT_EQ(value.Changed.Count(), static_cast<std::size_t>(Threads * PerThread));
    value.SetValue(1);
    EXPECT_EQ(calls.load(), Threads * PerThread);

    // Remove half concurrently: exactly the other half must remain.
    workers.clear();
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            // Steps over every second id, 150 per thread, so 600 are removed and 600 must answer
            // the next change.
            for (int i = 0; i < PerThread; i += 2) {
                value.Changed.Remove(ids[t][static_cast<std::size_t>(i)]);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    // The counter still holds the 1200 calls of the first change.
    calls = 0;
    value.SetValue(2);
    EXPECT_EQ(calls.load(), Threads * PerThread / 2);
}

}  // namespace
}  // namespace Script::Utils
