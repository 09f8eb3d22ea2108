// The writer's queue: rules run one at a time, in groups, and a group that cannot commit fails whole.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "backend/http/WriteQueue.h"

namespace backend_tests {
namespace {

using backend::http::WriteQueue;

// Counts the groups; refuses to commit when told to.
class GroupCountingStorage final : public backend::storage::Storage {
  public:
    // The rules in these tests touch no rows, so no transaction is made; one that called Read() or
    // Write() would get null.
    std::unique_ptr<backend::storage::Transaction> Read() override { return nullptr; }
    std::unique_ptr<backend::storage::Transaction> Write() override { return nullptr; }
    void BeginWriteBatch() override {
        // exchange() returns the previous value, so true here means that a group began before the
        // last one ended.
        EXPECT_FALSE(open.exchange(true)) << "groups never overlap";
        ++groups;
    }
    bool EndWriteBatch() override {
        EXPECT_TRUE(open.exchange(false));
        const bool committed = !refuseCommit.load();
        // A refused group is counted as well: the number says that its end was decided, not that
        // it was committed.
        ++ended;
        return committed;
    }
    uint64_t WriteGeneration() const override { return static_cast<uint64_t>(groups.load()); }

    // All of these are atomic because groups run on whichever thread is writing while the tests
    // read or set the values from another.
    std::atomic<bool> open{false};
    std::atomic<int> groups{0};
    std::atomic<int> ended{0};  // counted once the group's end is decided
    std::atomic<bool> refuseCommit{false};
};

TEST(WriteQueueTest, RulesRunOneAtATimeAndEachExactlyOnce) {
    GroupCountingStorage storage;
    WriteQueue queue(storage, 8);
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const int answer = queue.Run([&] {
                    // fetch_add returns the count before this rule entered, so anything but 0
                    // means that another rule was still inside.
                    if (running.fetch_add(1) != 0) {
                        ++overlaps;
                    }
                    ++runs;
                    running.fetch_sub(1);
                    return 7;
                });
                EXPECT_EQ(answer, 7);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(runs.load(), 16 * 200);
    // Rules may share a group but never need more than one each, so 3200 is the upper limit; how
    // many are joined depends on timing.
    EXPECT_LE(storage.groups.load(), 16 * 200);
    EXPECT_FALSE(storage.open.load());
}

TEST(WriteQueueTest, ALoneRuleRunsOnItsOwnThread) {
    GroupCountingStorage storage;
    WriteQueue queue(storage, 8);
    const auto caller = std::this_thread::get_id();
    // The rule returns the id of the thread it runs on, and Run hands that back: with nobody else
    // waiting, the caller does the work itself.
    EXPECT_EQ(queue.Run([] { return std::this_thread::get_id(); }), caller);
    EXPECT_EQ(storage.groups.load(), 1);
}

TEST(WriteQueueTest, AGroupThatCannotCommitFailsEveryRuleInIt) {
    GroupCountingStorage storage;
    storage.refuseCommit = true;
    WriteQueue queue(storage, 8);
    // The rule itself succeeds, yet its caller gets an exception instead of the 1, because an
    // answer counts only once its group has committed.
    EXPECT_THROW(queue.Run([] { return 1; }), std::runtime_error);
    storage.refuseCommit = false;
    EXPECT_EQ(queue.Run([] { return 2; }), 2);
}

TEST(WriteQueueTest, ARulesExceptionReachesItsCallerOnly) {
    GroupCountingStorage storage;
    WriteQueue queue(storage, 8);
    // The exception arrives with its own type, distinct from the runtime_error of a failed commit.
    // The next call shows that the queue still works.
    EXPECT_THROW(queue.Run([]() -> int { throw std::logic_error("rule failed"); }), std::logic_error);
    EXPECT_EQ(queue.Run([] { return 3; }), 3);
}

// Posted rules with rules run by callers that wait, from many threads at once.
TEST(WriteQueueTest, PostedRulesRunInTheirOrderAndAreAnsweredOnlyOnceTheirGroupEnded) {
    GroupCountingStorage storage;
    constexpr int Posted = 2000;
    std::vector<int> order;  // written by the writer only
    std::atomic<int> answered{0};
    std::atomic<int> early{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> running{0};
    {
        // The storage and the counters are declared outside this scope because the queue's
        // destructor still runs rules and callbacks that refer to them.
        WriteQueue queue(storage, 8);
        std::vector<std::thread> waiting;
        for (int t = 0; t < 4; ++t) {
            waiting.emplace_back([&] {
                for (int i = 0; i < 200; ++i) {
                    EXPECT_EQ(queue.Run([&] {
                        if (running.fetch_add(1) != 0) {
                            ++overlaps;
                        }
                        running.fetch_sub(1);
                        return 5;
                    }),
                              5);
                }
            });
        }
        for (int i = 0; i < Posted; ++i) {
            // Shared by the rule, which stores its group's number, and the callback, which reads
            // it after this loop has moved on.
            auto group = std::make_shared<int>(0);
            queue.Post(
                [&, i, group] {
                    if (running.fetch_add(1) != 0) {
                        ++overlaps;
                    }
                    *group = storage.groups.load();
                    order.push_back(i);
                    running.fetch_sub(1);
                },
                [&, group](bool committed) {
                    EXPECT_TRUE(committed);
                    // The group this rule ran in has ended: its commit came first.
                    if (storage.ended.load() < *group || storage.open.load()) {
                        ++early;
                    }
                    ++answered;
                });
        }
        for (std::thread& thread : waiting) {
            thread.join();
        }
    }  // the queue runs what is posted before it goes
    EXPECT_EQ(answered.load(), Posted);
    EXPECT_EQ(early.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    // The size is asserted first, so the loop below can't index past the end.
    ASSERT_EQ(order.size(), static_cast<std::size_t>(Posted));
    for (int i = 0; i < Posted; ++i) {
        ASSERT_EQ(order[i], i) << "posted rules run in the order they were posted";
    }
}

TEST(WriteQueueTest, APostedRuleLearnsThatItsGroupCouldNotCommit) {
    GroupCountingStorage storage;
    storage.refuseCommit = true;
    std::atomic<int> failed{0};
    {
        WriteQueue queue(storage, 8);
        for (int i = 0; i < 20; ++i) {
            // The callback is still called when the commit is refused, with false, so each of the
            // 20 posts adds one.
            queue.Post([] {}, [&](bool committed) { failed += committed ? 0 : 1; });
        }
    }
    EXPECT_EQ(failed.load(), 20);
}

}  // namespace
}  // namespace backend_tests
