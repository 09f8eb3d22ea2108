/*
 * Pins down how a UiEvent treats its listeners: the order they run in, removal by the id that
 * AddListener returns, and changes made to the list while a dispatch is running. The tests capture
 * local state by reference and compare what the listeners recorded there after one or two Invoke
 * calls.
 */
#include "engine/ui/UiEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::ui {
namespace {

TEST(UiEventTest, ListenersRunInOrderAndRemovalIsById) {
    UiEvent<int> event;
    std::vector<std::string> calls;
    event.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const int b = event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });

    event.Invoke(1);
    event.RemoveListener(b);
    event.RemoveListener(b);  // harmless twice
    event.Invoke(2);

    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
    EXPECT_EQ(event.ListenerCount(), 2);
}

TEST(UiEventTest, ADispatchRunsTheListAsItStoodWhenItBegan) {
    UiEvent<> event;
    std::vector<std::string> calls;
    int second = 0;
    event.AddListener([&] {
        calls.push_back("first");
        event.RemoveListener(second);                          // still runs in this dispatch
        event.AddListener([&] { calls.push_back("added"); });  // runs from the next dispatch
    });
    // The first listener reads `second` by reference when it runs, so it sees the id stored here
    // although it was added earlier.
    second = event.AddListener([&] { calls.push_back("second"); });

    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    event.Invoke();
    // The second dispatch adds another "added" listener as well, but that one would first run in a
    // third dispatch.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(UiEventTest, AListenerMayClearTheWholeListWhileItRuns) {
    UiEvent<> event;
    int runs = 0;
    event.AddListener([&] {
        ++runs;
        event.RemoveAllListeners();
    });
    event.AddListener([&] { ++runs; });

    event.Invoke();
    event.Invoke();

    // Both runs come from the first Invoke, 1 + 1; the second one finds an empty list.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(event.ListenerCount(), 0);
}

TEST(UiEventTest, AThrowingListenerStopsTheRest) {
    UiEvent<> event;
    bool after = false;
    event.AddListener([] { throw std::runtime_error("no"); });
    event.AddListener([&] { after = true; });

    EXPECT_THROW(event.Invoke(), std::runtime_error);
    EXPECT_FALSE(after);
}

}  // namespace
}  // namespace engine::ui
