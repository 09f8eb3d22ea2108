/*
 * Checks the path a request timing takes: it enters a capped queue, a worker thread drains the
 * queue, cuts the entries into batches and posts them to /api/log/front, and a batch that fails
 * goes back into the queue. The first tests drive the queue alone, the next ones run a worker with
 * its own client against a scripted server, and the last ones go through the repository, whose
 * requests feed the queue. The queue is shared between the test and the worker thread, so tests
 * wait for a request to arrive, or stop the worker, before they judge what was sent or what is
 * left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "game/profile/LogSenderWorker.h"
#include "game/profile/LogTimeQueue.h"
#include "tests/game/profile/BackendTestFixture.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Envelope;
using Script::Profile::BackendRepository;
using Script::Profile::LogSenderWorker;
using Script::Profile::LogTimeQueue;
using Script::Profile::LogTimeRequestItem;
using Script::Utils::ProjectPrefsV2;
using test_support::FaultServer;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

// The duration also serves as an entry's number in the larger tests, which use it to find lost,
// doubled or reordered entries. The time stays at its default because it is not part of the body
// that is sent.
LogTimeRequestItem Item(std::string path, int duration = 5) {
    return LogTimeRequestItem{.method = "GET", .path = std::move(path), .time = {}, .duration = duration};
}

std::vector<std::string> Paths(const std::vector<LogTimeRequestItem>& items) {
    std::vector<std::string> paths;
    for (const auto& item : items) {
        paths.push_back(item.path);
    }
    return paths;
}

TEST(LogTimeQueue, FailedBatchGoesBackBehindNewerEntries) {
    LogTimeQueue queue;
    queue.Enqueue(Item("/a"));
    queue.Enqueue(Item("/b"));
    // Draining takes the entries out, so /c arrives while the batch is away. The requeued batch
    // then joins at the back with its inner order kept: /c, /a, /b.
    auto batch = queue.DrainAll();
    EXPECT_TRUE(queue.IsEmpty());
    queue.Enqueue(Item("/c"));
    queue.Requeue(std::move(batch));
    EXPECT_THAT(Paths(queue.DrainAll()), ElementsAre("/c", "/a", "/b"));
}

TEST(LogTimeQueue, CapDropsTheOldestEntries) {
    LogTimeQueue queue(3);
    // With room for three, /4 pushes out /1 and /5 pushes out /2, which leaves /3 to /5 and a drop
    // count of 2.
    for (const char* path : {"/1", "/2", "/3", "/4", "/5"}) {
        queue.Enqueue(Item(path));
    }
    EXPECT_EQ(queue.Count(), 3u);
    EXPECT_EQ(queue.Dropped(), 2u);
    EXPECT_THAT(Paths(queue.DrainAll()), ElementsAre("/3", "/4", "/5"));

    // A failed batch is older than what arrived meanwhile: its own head goes first.
    queue.Enqueue(Item("/new1"));
    queue.Enqueue(Item("/new2"));
    // Two newer entries and three returned ones make five for three places, so /old1 and /old2 go.
    // The drop count runs on across the drain: 2 from before plus 2 now is 4.
    queue.Requeue({Item("/old1"), Item("/old2"), Item("/old3")});
    EXPECT_EQ(queue.Dropped(), 4u);
    EXPECT_THAT(Paths(queue.DrainAll()), ElementsAre("/new1", "/new2", "/old3"));
}

TEST(LogTimeQueue, DefaultCapIsTenThousand) {
    LogTimeQueue queue;
    // Five entries more than the cap push out /p0 to /p4, so /p5 becomes the head.
    for (int i = 0; i < 10005; ++i) {
        queue.Enqueue(Item("/p" + std::to_string(i)));
    }
    EXPECT_EQ(queue.Count(), 10000u);
    EXPECT_EQ(queue.DrainAll().front().path, "/p5");
}

TEST(LogTimeQueue, EntriesFromTheMainThreadAndTheWorkerAreNeitherLostNorDoubled) {
    // The cap lies far above the 20000 entries, so a missing entry can't be explained by the cap
    // dropping it.
    LogTimeQueue queue(1000000);
    constexpr int Count = 20000;
    std::atomic<bool> producing{true};
    std::vector<LogTimeRequestItem> taken;
    std::thread worker([&] {
        int round = 0;
        // The flag falls after the last Enqueue, so once the worker sees it false and the queue
        // empty, nothing more can come. A batch requeued in the last round makes the queue
        // non-empty again and forces another round.
        while (producing.load() || !queue.IsEmpty()) {
            auto batch = queue.DrainAll();
            if (++round % 3 == 0) {
                queue.Requeue(std::move(batch));  // a failed send
            } else {
                taken.insert(taken.end(), batch.begin(), batch.end());
            }
        }
    });
    for (int i = 0; i < Count; ++i) {
        queue.Enqueue(Item("/p", i));
    }
    producing.store(false);
    worker.join();
    // The join comes first because the worker writes to the same vector without a lock.
    auto rest = queue.DrainAll();
    taken.insert(taken.end(), rest.begin(), rest.end());
    // The right total together with no number seen twice means that each number from 0 to 19999
    // came through exactly once.
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(Count));
    std::vector<bool> seen(Count, false);
    for (const auto& item : taken) {
        ASSERT_FALSE(seen[item.duration]);
        seen[item.duration] = true;
    }
}

// The worker on its own, against the fault server.
class LogSenderWorkerTest : public BackendTest {
  protected:
    // A new client for each call, pointed at the scripted server and built without the repository,
    // so no other request routine feeds the queue in these tests.
    std::shared_ptr<engine::http::HttpClient> Client() {
        engine::http::HttpClientSettings settings;
        settings.baseAddress = _server.BaseAddress();
        return std::make_shared<engine::http::HttpClient>(settings);
    }

    static nlohmann::json Batch(const FaultServer::Request& request) {
        return nlohmann::json::parse(request.body);
    }

    // Held jointly by the fixture and the worker, so a test can still look into it after the
    // worker has stopped or been destroyed.
    std::shared_ptr<LogTimeQueue> _queue = std::make_shared<LogTimeQueue>();
};

TEST_F(LogSenderWorkerTest, OneBatchCarriesEveryQueuedEntryInOrderWithoutTheTime) {
    _server.Script("/api/log/front", FaultServer::Answer::Status(200));
    _queue->Enqueue(
        {.method = "GET", .path = "/api/auth", .time = std::chrono::system_clock::now(), .duration = 12});
    _queue->Enqueue({.method = "POST", .path = "/api/fight/start", .time = {}, .duration = 30});
    _queue->Enqueue(
        {.method = "GET", .path = "/api/quests/daily?tryChangeDay=True", .time = {}, .duration = 7});
    // The worker starts after the three entries are queued, so its first drain finds them together
    // and one batch can carry them.
    LogSenderWorker worker(_queue, Client(), 100ms);

    ASSERT_TRUE(_server.WaitForRequests("/api/log/front", 1, 10s));
    std::this_thread::sleep_for(200ms);  // for the answer to reach the worker
    // Stopping before the answer was read would abort the batch and put its entries back, and the
    // check for an empty queue below would fail.
    worker.Stop();
    const auto batches = _server.RequestsTo("/api/log/front");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].method, "POST");
    EXPECT_EQ(batches[0].body,
              R"({"items":[{"method":"GET","path":"/api/auth","duration":12},)"
              R"({"method":"POST","path":"/api/fight/start","duration":30},)"
              R"({"method":"GET","path":"/api/quests/daily?tryChangeDay=True","duration":7}]})");
    EXPECT_TRUE(_queue->IsEmpty());
}

TEST_F(LogSenderWorkerTest, FailedBatchesKeepEveryEntryAndAreTriedAgainAfterTheWait) {
    // The answers are used up in order: two failures, then a success, so the same two entries are
    // posted three times.
    _server.Script("/api/log/front", {FaultServer::Answer::Status(500), FaultServer::Answer::Status(502),
                                      FaultServer::Answer::Status(200)});
    _queue->Enqueue(Item("/first"));
    _queue->Enqueue(Item("/second"));
    constexpr auto Wait = 300ms;
    LogSenderWorker worker(_queue, Client(), Wait);

    ASSERT_TRUE(_server.WaitForRequests("/api/log/front", 3, 10s));
    std::this_thread::sleep_for(200ms);
    worker.Stop();
    const auto batches = _server.RequestsTo("/api/log/front");
    ASSERT_EQ(batches.size(), 3u);
    for (const auto& batch : batches) {
        EXPECT_EQ(Batch(batch)["items"].size(), 2u);
        EXPECT_EQ(Batch(batch)["items"][0]["path"], "/first");
    }
    for (std::size_t i = 1; i < batches.size(); ++i) {
        // Arrival is measured at the server, so the gap may fall a little short of the worker's
        // wait; 280 ms is accepted for a wait of 300 ms.
        EXPECT_GE(batches[i].arrived - batches[i - 1].arrived, Wait - 20ms);
    }
    EXPECT_TRUE(_queue->IsEmpty());
}

TEST_F(LogSenderWorkerTest, AFullQueueGoesInBatchesTheServerTakes) {
    _server.Script("/api/log/front", FaultServer::Answer::Status(200));
    // Exactly the queue's default cap, so the queue is full but drops nothing.
    constexpr int Count = 10000;
    for (int i = 0; i < Count; ++i) {
        _queue->Enqueue(Item("/api/quests/daily?tryChangeDay=True&entry=" + std::to_string(i), i));
    }
    LogSenderWorker worker(_queue, Client(), 50ms);
    const auto received = [&] {
        std::size_t items = 0;
        for (const auto& batch : _server.RequestsTo("/api/log/front")) {
            items += Batch(batch)["items"].size();
        }
        return items;
    };
    // The deadline ends the loop if entries get lost; the count at the end of the test then
    // reports how many came.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (received() < static_cast<std::size_t>(Count) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(200ms);  // for the last answer to reach the worker
    worker.Stop();
    EXPECT_TRUE(_queue->IsEmpty());

    int next = 0;
    const auto batches = _server.RequestsTo("/api/log/front");
    EXPECT_GT(batches.size(), 1u);
    for (const auto& batch : batches) {
        // An entry here takes about 89 bytes of JSON, so 1000 of them would need about 89000
        // bytes, more than 65536. The size limit therefore ends these batches before the count
        // limit does.
        EXPECT_LE(batch.body.size(), LogSenderWorker::MaxBatchBytes);
        EXPECT_LE(batch.body.size(), 64u * 1024) << "the server's body limit";
        const nlohmann::json items = Batch(batch)["items"];
        EXPECT_LE(items.size(), 1000u) << "the server's cap on one batch";
        for (const auto& item : items) {
            ASSERT_EQ(item["duration"], next) << "every entry once, in order";
            ++next;
        }
    }
    EXPECT_EQ(next, Count);
}

TEST(LogSenderWorkerSplit, BatchesStayWithinCountAndSizeAndAnEntryTooLargeIsDropped) {
    std::vector<LogTimeRequestItem> items;
    for (int i = 0; i < 1200; ++i) {
        items.push_back(Item("/short", i));
    }
    // The path alone is one character longer than a whole body may be, so this entry fits in no
    // batch, not even by itself. It sits in the middle to show that the entries on both sides of
    // it survive.
    items.insert(items.begin() + 600, Item("/" + std::string(LogSenderWorker::MaxBatchBytes, 'x'), -1));
    std::size_t dropped = 0;
    const auto batches = LogSenderWorker::SplitIntoBatches(items, dropped);
    EXPECT_EQ(dropped, 1u);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].size(), LogSenderWorker::MaxBatchItems);
    std::size_t total = 0;
    for (const auto& batch : batches) {
        total += batch.size();
        EXPECT_LE(Script::Profile::RecordJson::ToText(Script::Profile::LogTimeRequest{.items = batch}).size(),
                  LogSenderWorker::MaxBatchBytes);
    }
    EXPECT_EQ(total, 1200u);

    // Long paths: the byte limit cuts first, exactly at the body's size.
    std::vector<LogTimeRequestItem> wide(40, Item("/" + std::string(4000, 'w')));
    const auto bySize = LogSenderWorker::SplitIntoBatches(wide, dropped);
    // The same variable held 1 after the first call, so this also shows that the split sets the
    // count anew instead of adding to it.
    EXPECT_EQ(dropped, 0u);
    ASSERT_GT(bySize.size(), 1u);
    for (std::size_t i = 0; i < bySize.size(); ++i) {
        const std::size_t bytes =
            Script::Profile::RecordJson::ToText(Script::Profile::LogTimeRequest{.items = bySize[i]}).size();
        EXPECT_LE(bytes, LogSenderWorker::MaxBatchBytes);
        if (i + 1 < bySize.size()) {
            // One more entry would add 4041 bytes: 4001 of path, 39 of JSON around it and a comma.
            // A batch less than 4020 bytes below the limit has no room for it. The last batch is
            // exempt, as it just takes what remains.
            EXPECT_GT(bytes + 4020, LogSenderWorker::MaxBatchBytes) << "a batch is cut only when full";
        }
    }
}

TEST_F(LogSenderWorkerTest, UnreachableBackendLosesNothing) {
    _server.Stop();
    _queue->Enqueue(Item("/a"));
    _queue->Enqueue(Item("/b"));
    {
        // The inner scope destroys the worker before the queue is read, so no batch is still out
        // when the entries are counted. 300 ms leaves time for several failed tries at a wait of
        // 50 ms.
        LogSenderWorker worker(_queue, Client(), 50ms);
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_THAT(Paths(_queue->DrainAll()), ElementsAre("/a", "/b"));
}

TEST_F(LogSenderWorkerTest, BatchGoesWithThePublishedTokenOnlyWhenThereIsOne) {
    _server.Script("/api/log/front", FaultServer::Answer::Status(200));
    auto client = Client();
    LogSenderWorker worker(_queue, client, 50ms);
    _queue->Enqueue(Item("/without"));
    ASSERT_TRUE(_server.WaitForRequests("/api/log/front", 1, 10s));
    // Set only after the first batch has arrived, so that one surely went without a token. The
    // worker and its client stay the same, which shows that the token is looked up for each batch
    // and not once at the start.
    ProjectPrefsV2::SetProfileToken("published-token");
    _queue->Enqueue(Item("/with"));
    ASSERT_TRUE(_server.WaitForRequests("/api/log/front", 2, 10s));
    worker.Stop();
    const auto batches = _server.RequestsTo("/api/log/front");
    EXPECT_FALSE(batches[0].Header("X-UserToken").has_value());
    EXPECT_EQ(batches[1].Header("X-UserToken"), "published-token");
}

TEST_F(LogSenderWorkerTest, StopAbortsTheBatchInFlightAndJoinsAtOnce) {
    _server.Script("/api/log/front", FaultServer::Answer::Stall());
    _queue->Enqueue(Item("/stuck"));
    LogSenderWorker worker(_queue, Client(), 50ms);
    // The batch must have reached the server before Stop is called, or the test would stop an idle
    // worker instead of an open request.
    ASSERT_TRUE(_server.WaitForRequests("/api/log/front", 1, 10s));

    const auto started = std::chrono::steady_clock::now();
    worker.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);  // far below the 30 s request time-out
    // The aborted batch counts as failed, and its entry is back in the queue by the time Stop
    // returns.
    EXPECT_THAT(Paths(_queue->DrainAll()), ElementsAre("/stuck"));
}

TEST_F(LogSenderWorkerTest, NoBatchStartsAfterTheApplicationQuits) {
    _server.Script("/api/log/front", FaultServer::Answer::Status(200));
    // The component has to exist before Quit is called, since it is what turns the quit into the
    // signal the worker obeys.
    engine::GameObject::Create("Quit").AddComponent<Script::Managers::GlobalCancellationToken>();
    LogSenderWorker worker(_queue, Client(), 50ms);
    _queue->Enqueue(Item("/before"));
    ASSERT_TRUE(_server.WaitForRequests("/api/log/front", 1, 10s));

    engine::Application::Quit();
    _queue->Enqueue(Item("/after"));
    // Six times the worker's wait, so a worker still running would have sent the second entry by
    // now.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(_server.CountTo("/api/log/front"), 1);
    EXPECT_EQ(_queue->Count(), 1u);
}

// Through the repository: the request routine feeds the queue, the worker empties it.
class RepositoryTimingTest : public BackendTest {};

TEST_F(RepositoryTimingTest, EveryRequestReachesTheTimingLogInFinishingOrder) {
    // Set before the first Repository() call of the test, because the options apply to the next
    // instance created.
    BackendRepository::SetOptionsForNextInstance({.workerWait = 100ms});
    _server.Script("/api/log/front", FaultServer::Answer::Status(200));
    _server.Script("/api/leaderboard", FaultServer::Answer::Json(Envelope(R"({"items":[]})")));
    // A failed request is timed as well, so this one must appear in the log beside the others.
    _server.Script("/api/version/settings", FaultServer::Answer::Status(500));
    Await(Repository().GetLeaderBoard());
    Await(Repository().LoadStaticData());
    Await(Repository().GetDailyQuests(true));

    std::vector<std::string> logged;
    ASSERT_TRUE(PumpUntil([&] {
        // The list is rebuilt on each poll because the server returns the requests it has received
        // so far; without the clear, earlier entries would be counted again. The three timings may
        // arrive in one batch or several.
        logged.clear();
        for (const auto& batch : _server.RequestsTo("/api/log/front")) {
            const nlohmann::json body = nlohmann::json::parse(batch.body);
            for (const auto& item : body["items"]) {
                logged.push_back(item["method"].get<std::string>() + " " + item["path"].get<std::string>());
            }
        }
        return logged.size() >= 3;
    }));
    EXPECT_THAT(logged, ElementsAre("GET /api/leaderboard", "POST /api/version/settings",
                                    "GET /api/quests/daily?tryChangeDay=True"));
}

TEST_F(RepositoryTimingTest, ShutdownJoinsTheWorkerWhileItsBatchIsStalled) {
    BackendRepository::SetOptionsForNextInstance({.workerWait = 50ms});
    _server.Script("/api/log/front", FaultServer::Answer::Stall());
    _server.Script("/api/auth", FaultServer::Answer::Status(500));
    // The request fails, but its timing still gives the worker a batch to send, and that batch
    // then hangs on the stalled answer.
    Await(Repository().GetAuthProfile());
    ASSERT_TRUE(_server.WaitForRequests("/api/log/front", 1, 10s));

    const auto started = std::chrono::steady_clock::now();
    BackendRepository::Shutdown();
    // Shutdown has to cut the open request off; waiting for its time-out would take far longer
    // than this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_FALSE(BackendRepository::HasInstance());
}

}  // namespace
