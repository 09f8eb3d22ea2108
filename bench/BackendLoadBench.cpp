// Load on the game backend over loopback, with its two ceilings measured in the same run:
// - BareRestinio: a RESTinio server on the same thread count answering a fixed envelope, no router, no
//   storage: what the HTTP layer alone can do;
// - SqliteCommitLoop: one thread committing one conditional balance update per transaction with the
//   backend's pragmas (WAL, synchronous NORMAL): what the single SQLite writer alone can do;
// - BackendAuth: "GET /api/auth" (a read transaction and the whole profile answer);
// - BackendAuthUnderFights: the same, measured while as many other clients play battles;
// - BackendFight: battle start + end pairs (two write requests each; counted as two requests), with the
//   writes committed in groups (the default) and, as BackendFightUnbatched, each in its own transaction;
// - BackendFightWriter: the same battles handed straight to the request pipeline in this process, 64
//   players at a time, with no HTTP and no other load: the writer's own CPU time per request
//   (writer_cpu_us_per_req), the figure that bounds the fight rate and that the machine's load moves least.
// Each client is one keep-alive connection on its own thread. The counters: requests/s (commits/s for
// the SQLite loop), p50 and p99 latency in microseconds, and for the backend's own loads the server's CPU
// time per request: the whole process's and its busiest thread's (under the fight load, the writer),
// which depend less on what else the machine runs than the rates do. BACKEND_BENCH_SECONDS sets the
// length of each run (default 3); BACKEND_BENCH_SERVER_ARGS adds command-line settings to the servers it
// starts, and BACKEND_BENCH_SERVER names another game-backend executable to start (an older build, to
// compare in the same minutes).

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <restinio/all.hpp>

#include "backend/rules/Clock.h"
#include "backend/rules/Tokens.h"
#include "game/profile/records/Hasher.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/InProcessService.h"
#include "tests/support/LoopbackHttpClient.h"
#include "tests/support/PlayerImport.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::LoopbackHttpClient;

std::chrono::milliseconds RunLength() {
    const char* seconds = std::getenv("BACKEND_BENCH_SECONDS");
    return std::chrono::milliseconds(seconds != nullptr ? static_cast<int64_t>(std::atof(seconds) * 1000)
                                                        : 3000);
}

struct LoadResult {
    int64_t requests = 0;
    double requestsPerSecond = 0;
    double p50Micros = 0;
    double p99Micros = 0;
    int64_t failures = 0;
};

// One client's work: `Setup` once (not timed), then `Step` again and again; a step answers how many
// requests it made and records each one's latency.
class LoadClient {
  public:
    virtual ~LoadClient() = default;
    virtual void Setup() {}
    // Answers false when a request failed.
    virtual bool Step(std::vector<double>& latencies) = 0;
};

using MakeLoadClient = std::function<std::unique_ptr<LoadClient>(int)>;

// Runs `clients` measured clients; `background` more clients (made by `makeBackground`) load the server
// at the same time, unmeasured.
LoadResult RunLoad(int clients, const MakeLoadClient& makeClient, int background = 0,
                   const MakeLoadClient& makeBackground = {}, const std::function<void()>& onGo = {}) {
    std::vector<std::unique_ptr<LoadClient>> all;
    for (int i = 0; i < clients + background; ++i) {
        all.push_back(i < clients ? makeClient(i) : makeBackground(i));
        all.back()->Setup();
    }
    std::vector<std::vector<double>> latencies(all.size());
    std::atomic<int64_t> failures{0};
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < all.size(); ++i) {
        threads.emplace_back([&, i] {
            auto& own = latencies[i];
            own.reserve(1 << 16);
            while (!go.load()) {
            }
            while (!stop.load(std::memory_order_relaxed)) {
                if (!all[i]->Step(own)) {
                    ++failures;
                }
            }
        });
    }
    if (onGo) {
        onGo();
    }
    const auto started = Clock::now();
    go = true;
    std::this_thread::sleep_for(RunLength());
    stop = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::vector<double> merged;
    for (std::size_t i = 0; i < static_cast<std::size_t>(clients); ++i) {
        merged.insert(merged.end(), latencies[i].begin(), latencies[i].end());
    }
    LoadResult result;
    result.failures = failures.load();
    if (merged.empty()) {
        return result;
    }
    std::sort(merged.begin(), merged.end());
    result.requests = static_cast<int64_t>(merged.size());
    result.requestsPerSecond = static_cast<double>(merged.size()) / seconds;
    result.p50Micros = merged[merged.size() / 2];
    result.p99Micros = merged[std::min(merged.size() - 1, merged.size() * 99 / 100)];
    return result;
}

void Report(benchmark::State& state, const LoadResult& result, const char* rateName = "req_per_s") {
    state.counters[rateName] = result.requestsPerSecond;
    state.counters["p50_us"] = result.p50Micros;
    state.counters["p99_us"] = result.p99Micros;
    state.counters["failures"] = static_cast<double>(result.failures);
    if (result.failures > 0) {
        state.SkipWithError("some requests failed");
    }
}

// The CPU time a process and each of its threads used so far, in clock ticks (from /proc).
struct CpuSample {
    int64_t process = 0;
    std::map<std::string, int64_t> threads{};
};

// utime + stime of one /proc stat line; the command name before them may hold spaces and parentheses.
int64_t CpuTicksOf(const std::string& statPath) {
    std::ifstream file(statPath);
    std::string line;
    std::getline(file, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    int64_t user = 0;
    int64_t system = 0;
    // After the name: state is field 3 of the line, utime 14 and stime 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) {
            user = std::stoll(field);
        } else if (index == 15) {
            system = std::stoll(field);
        }
    }
    return user + system;
}

CpuSample SampleCpu(pid_t pid) {
    CpuSample sample;
    const std::string root = "/proc/" + std::to_string(pid);
    sample.process = CpuTicksOf(root + "/stat");
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(root + "/task", error)) {
        sample.threads[task.path().filename().string()] = CpuTicksOf(task.path().string() + "/stat");
    }
    return sample;
}

double MicrosPerTick() {
    return 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU ticks of the thread that used the most between the two samples, leaving out thread `except`.
int64_t BusiestThreadTicks(const CpuSample& before, const CpuSample& after, const std::string& except = {}) {
    int64_t busiest = 0;
    for (const auto& [thread, ticks] : after.threads) {
        const auto earlier = before.threads.find(thread);
        if (thread != except) {
            busiest = std::max(busiest, ticks - (earlier != before.threads.end() ? earlier->second : 0));
        }
    }
    return busiest;
}

// Adds the server's CPU microseconds per request between the two samples: the process's and its busiest
// thread's.
void ReportCpu(benchmark::State& state, const CpuSample& before, const CpuSample& after,
               const LoadResult& result) {
    if (result.requests == 0) {
        return;
    }
    const double microsPerTick = MicrosPerTick();
    const int64_t busiest = BusiestThreadTicks(before, after);
    const auto requests = static_cast<double>(result.requests);
    state.counters["cpu_us_per_req"] =
        static_cast<double>(after.process - before.process) * microsPerTick / requests;
    state.counters["busiest_thread_cpu_us_per_req"] = static_cast<double>(busiest) * microsPerTick / requests;
}

// A request on the client's connection, timed.
LoopbackHttpClient::Response Timed(LoopbackHttpClient& client, std::vector<double>& latencies,
                                   const char* method, const std::string& target, const std::string& body,
                                   const std::vector<LoopbackHttpClient::Header>& headers) {
    const auto started = Clock::now();
    auto response = client.Send(method, target, body, headers);
    latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    return response;
}

// --- the ceiling of the HTTP layer

class BareServer {
  public:
    BareServer() {
        using Traits = restinio::traits_t<restinio::asio_timer_manager_t, restinio::null_logger_t>;
        const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
        auto settings =
            restinio::server_settings_t<Traits>{}
                .address("127.0.0.1")
                .port(0)
                .concurrent_accepts_count(threads)
                .acceptor_post_bind_hook(
                    [this](asio::ip::tcp::acceptor& acceptor) { _port = acceptor.local_endpoint().port(); })
                .request_handler([](const restinio::request_handle_t& request) {
                    return request->create_response()
                        .append_header(restinio::http_field::content_type, "application/json; charset=utf-8")
                        .set_body(R"({"data":"1.1","success":true,"error":null})")
                        .done();
                });
        _server = restinio::run_async(restinio::own_io_context(), std::move(settings), threads);
    }
    uint16_t Port() const { return _port.load(); }

  private:
    std::atomic<uint16_t> _port{0};
    restinio::running_server_handle_t<
        restinio::traits_t<restinio::asio_timer_manager_t, restinio::null_logger_t>>
        _server;
};

class BareClient final : public LoadClient {
  public:
    explicit BareClient(uint16_t port) : _client("127.0.0.1", port) {}
    bool Step(std::vector<double>& latencies) override {
        return Timed(_client, latencies, "GET", "/api/version/api", {}, {}).status == 200;
    }

  private:
    LoopbackHttpClient _client;
};

void BareRestinio(benchmark::State& state) {
    BareServer server;
    for (auto _ : state) {
        Report(state, RunLoad(static_cast<int>(state.range(0)),
                              [&](int) { return std::make_unique<BareClient>(server.Port()); }));
    }
}

// --- the ceiling of the storage

void SqliteCommitLoop(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("sqlite-bench-" + backend::rules::Tokens::NewId());
    std::filesystem::create_directories(folder);
    sqlite3* db = nullptr;
    sqlite3_open((folder / "bench.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;"
                 "CREATE TABLE wallet (profile_id INTEGER NOT NULL, type INTEGER NOT NULL,"
                 " value INTEGER NOT NULL CHECK (value >= 0), PRIMARY KEY (profile_id, type)) WITHOUT ROWID;"
                 "INSERT INTO wallet VALUES (1, 1, 2000000000);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* charge = nullptr;
    sqlite3_prepare_v2(
        db, "UPDATE wallet SET value = value - ?1 WHERE profile_id = ?2 AND type = ?3 AND value >= ?1", -1,
        &charge, nullptr);
    for (auto _ : state) {
        std::vector<double> latencies;
        const auto started = Clock::now();
        const auto until = started + RunLength();
        while (Clock::now() < until) {
            const auto begin = Clock::now();
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_int(charge, 1, 1);
            sqlite3_bind_int(charge, 2, 1);
            sqlite3_bind_int(charge, 3, 1);
            sqlite3_step(charge);
            sqlite3_reset(charge);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        std::sort(latencies.begin(), latencies.end());
        LoadResult result;
        result.requestsPerSecond = static_cast<double>(latencies.size()) / seconds;
        result.p50Micros = latencies[latencies.size() / 2];
        result.p99Micros = latencies[latencies.size() * 99 / 100];
        Report(state, result, "commits_per_s");
    }
    sqlite3_finalize(charge);
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}

// --- the backend itself

// The server as it runs by default, or with one transaction per write request (`--write-batch 1`).
test_support::BackendProcess& Backend(bool batched = true) {
    const auto make = [](const char* batch) {
        test_support::BackendProcess::Options options;
        options.apiKey = "benchky";
        // Every benchmark player is imported from this one address, far more than a minute's limit allows.
        options.extraArguments = {"--write-batch", batch, "--imports-per-address", "1000000"};
        if (const char* executable = std::getenv("BACKEND_BENCH_SERVER")) {
            options.executable = executable;
        }
        // More server settings for an experiment, e.g. BACKEND_BENCH_SERVER_ARGS="--write-batch 8".
        if (const char* more = std::getenv("BACKEND_BENCH_SERVER_ARGS")) {
            std::istringstream words(more);
            for (std::string word; words >> word;) {
                options.extraArguments.push_back(word);
            }
        }
        return std::make_unique<test_support::BackendProcess>(options);
    };
    static const auto grouped = make("32");
    static const auto single = make("1");
    test_support::BackendProcess& process = batched ? *grouped : *single;
    if (!process.IsRunning()) {
        process.Start();
    }
    return process;
}

// A player of its own on a keep-alive connection.
class PlayerClient : public LoadClient {
  public:
    explicit PlayerClient(uint16_t port) : _client("127.0.0.1", port) {
        _client.SetDefaultHeader("X-ApiKey", "benchky");
        _client.SetDefaultHeader("X-AppVersion", "1.1");
        _client.SetDefaultHeader("X-GameVersion", "1.1.0");
    }

    void Setup() override {
        const nlohmann::json import = test_support::NewPlayerImportBody("", true);
        const auto imported = _client.Post("/api/auth/import", import.dump());
        _token = nlohmann::json::parse(imported.body).at("data").at("token");
        _headers = {{"X-UserToken", _token}};
        const auto created = _client.Post("/api/character/create", R"({"fraction":1})", _headers);
        for (const auto& character :
             nlohmann::json::parse(created.body).at("data").at("player").at("characters")) {
            _character = character.at("id");
        }
    }

  protected:
    LoopbackHttpClient _client;
    std::string _token;
    std::string _character;
    std::vector<LoopbackHttpClient::Header> _headers;
};

class AuthClient final : public PlayerClient {
  public:
    using PlayerClient::PlayerClient;
    bool Step(std::vector<double>& latencies) override {
        const auto response = Timed(_client, latencies, "GET", "/api/auth", {}, _headers);
        return response.status == 200 && response.body.find(R"("success":true)") != std::string::npos;
    }
};

// The battle reports every benchmark player sends: no consumables, a won battle of 3 players.
nlohmann::json FightStartBody(const std::string& fightId, const std::string& character) {
    return {{"id", fightId},
            {"characterId", character},
            {"equipment",
             {{{"type", 3}, {"price", 20}, {"quantity", 0}},
              {{"type", 2}, {"price", 10}, {"quantity", 0}},
              {{"type", 1}, {"price", 25}, {"quantity", 0}}}}};
}

nlohmann::json FightEndBody(const std::string& fightId, const std::string& character,
                            const std::string& serverId) {
    return {{"onlineRoomName", ""},
            {"isWin", true},
            {"frags", 4},
            {"damage", 2400},
            {"matchMode", 2},
            {"playerTeam", 1},
            {"isOnlineMatch", false},
            {"characterId", character},
            {"id", fightId},
            {"hash", Script::Profile::Hasher::Hash(serverId)},
            {"playersCount", 3}};
}

class FightClient final : public PlayerClient {
  public:
    using PlayerClient::PlayerClient;
    bool Step(std::vector<double>& latencies) override {
        const std::string fightId = backend::rules::Tokens::NewId();
        const nlohmann::json start = FightStartBody(fightId, _character);
        const auto started = Timed(_client, latencies, "POST", "/api/fight/start", start.dump(), _headers);
        const auto answer = nlohmann::json::parse(started.body, nullptr, false);
        if (started.status != 200 || !answer.value("success", false)) {
            return false;
        }
        const nlohmann::json end =
            FightEndBody(fightId, _character, answer["data"]["serverId"].get<std::string>());
        const auto ended = Timed(_client, latencies, "POST", "/api/fight/end", end.dump(), _headers);
        return ended.status == 200 && ended.body.find(R"("success":true)") != std::string::npos;
    }
};

// Runs the load on the server and reports it with the server's CPU time per request.
void RunMeasured(benchmark::State& state, test_support::BackendProcess& server, const MakeLoadClient& make) {
    CpuSample before;
    const LoadResult result =
        RunLoad(static_cast<int>(state.range(0)), make, 0, {}, [&] { before = SampleCpu(server.Pid()); });
    const CpuSample after = SampleCpu(server.Pid());
    Report(state, result);
    ReportCpu(state, before, after, result);
}

void BackendAuth(benchmark::State& state) {
    auto& server = Backend();
    const uint16_t port = server.Port();
    for (auto _ : state) {
        RunMeasured(state, server, [&](int) { return std::make_unique<AuthClient>(port); });
    }
}

// "/api/auth" while as many other clients start and end battles on the same server: a read must not
// wait behind the writes.
void BackendAuthUnderFights(benchmark::State& state) {
    const uint16_t port = Backend().Port();
    const int clients = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Report(state, RunLoad(
                          clients, [&](int) { return std::make_unique<AuthClient>(port); }, clients,
                          [&](int) { return std::make_unique<FightClient>(port); }));
    }
}

void BackendFight(benchmark::State& state) {
    auto& server = Backend(true);
    const uint16_t port = server.Port();
    for (auto _ : state) {
        RunMeasured(state, server, [&](int) { return std::make_unique<FightClient>(port); });
    }
}

void BackendFightUnbatched(benchmark::State& state) {
    auto& server = Backend(false);
    const uint16_t port = server.Port();
    for (auto _ : state) {
        RunMeasured(state, server, [&](int) { return std::make_unique<FightClient>(port); });
    }
}

// --- the writer alone

class WriterLoad {
  public:
    static constexpr int Players = 64;

    WriterLoad()
        : _folder(std::filesystem::temp_directory_path() /
                  ("writer-bench-" + backend::rules::Tokens::NewId())) {
        std::filesystem::create_directories(_folder);
        backend::rules::RulesSettings settings;
        settings.acceptedVersions = {{1, {"1.1."}}};
        settings.minFightSeconds = 0;
        settings.apiKey = "benchky";
        settings.importsPerAddress = 1000000;
        _service = std::make_unique<test_support::InProcessService>(
            backend::storage::sqlite::SqliteStorage::Options{(_folder / "bench.db").string()}, _clock,
            "bench-secret", settings, "benchky");
        for (int i = 0; i < Players; ++i) {
            const auto imported =
                Call("/api/auth/import", test_support::NewPlayerImportBody("", true).dump(), "");
            const std::string token = imported.at("data").at("token");
            std::string character;
            for (const auto& made : Call("/api/character/create", R"({"fraction":1})", token)
                                        .at("data")
                                        .at("player")
                                        .at("characters")) {
                character = made.at("id");
            }
            _players.push_back({token, character});
        }
    }

    ~WriterLoad() {
        _service.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // One battle for every player: the starts posted together, then the ends. Answers the requests made.
    int64_t Round() {
        std::vector<std::string> fightIds;
        std::vector<nlohmann::json> bodies;
        for (const Player& player : _players) {
            fightIds.push_back(backend::rules::Tokens::NewId());
            bodies.push_back(FightStartBody(fightIds.back(), player.character));
        }
        const auto started = PostAll("/api/fight/start", bodies);
        bodies.clear();
        for (std::size_t i = 0; i < _players.size(); ++i) {
            const std::string serverId = started[i].at("data").at("serverId");
            bodies.push_back(FightEndBody(fightIds[i], _players[i].character, serverId));
        }
        const auto ended = PostAll("/api/fight/end", bodies);
        for (const auto& answer : ended) {
            if (!answer.value("success", false)) {
                throw std::runtime_error("a fight end failed: " + answer.dump());
            }
        }
        return 2 * static_cast<int64_t>(_players.size());
    }

  private:
    struct Player {
        std::string token;
        std::string character;
    };

    backend::http::ApiRequest Request(const std::string& path, const std::string& body,
                                      const std::string& token) const {
        backend::http::ApiRequest request;
        request.method = "POST";
        request.path = path;
        request.body = body;
        request.apiKey = "benchky";
        request.appVersion = "1.1";
        request.gameVersion = "1.1.0";
        request.userToken = token;
        return request;
    }

    nlohmann::json Call(const std::string& path, const std::string& body, const std::string& token) {
        return nlohmann::json::parse(_service->api.Handle(Request(path, body, token)).body);
    }

    // Posts one request per player as an I/O thread would, waits for every answer, and makes them here.
    std::vector<nlohmann::json> PostAll(const std::string& path, const std::vector<nlohmann::json>& bodies) {
        const backend::http::Route& route = *_service->api.Find(path);
        std::vector<backend::http::ApiService::AnswerMaker> makers(bodies.size());
        std::mutex lock;
        std::condition_variable done;
        std::size_t answered = 0;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            _service->api.HandleRouteAsync(route, Request(path, bodies[i].dump(), _players[i].token),
                                           [&, i](backend::http::ApiService::AnswerMaker answer) {
                                               std::lock_guard guard(lock);
                                               makers[i] = std::move(answer);
                                               if (++answered == bodies.size()) {
                                                   done.notify_one();
                                               }
                                           });
        }
        std::unique_lock guard(lock);
        done.wait(guard, [&] { return answered == bodies.size(); });
        std::vector<nlohmann::json> answers;
        for (auto& make : makers) {
            answers.push_back(nlohmann::json::parse(make().body));
        }
        return answers;
    }

    backend::rules::SystemClock _clock{};
    std::filesystem::path _folder;
    std::unique_ptr<test_support::InProcessService> _service{};
    std::vector<Player> _players{};
};

void BackendFightWriter(benchmark::State& state) {
    WriterLoad load;
    const std::string self = std::to_string(gettid());
    for (auto _ : state) {
        const CpuSample before = SampleCpu(getpid());
        const auto started = Clock::now();
        int64_t requests = 0;
        while (Clock::now() - started < RunLength()) {
            requests += load.Round();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        const CpuSample after = SampleCpu(getpid());
        // The busiest thread but this one (which builds the requests and reads the answers): the writer.
        const int64_t writer = BusiestThreadTicks(before, after, self);
        state.counters["req_per_s"] = static_cast<double>(requests) / seconds;
        state.counters["writer_cpu_us_per_req"] =
            static_cast<double>(writer) * MicrosPerTick() / static_cast<double>(requests);
    }
}

}  // namespace

BENCHMARK(BareRestinio)->Arg(16)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(SqliteCommitLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BackendAuth)->Arg(16)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BackendAuthUnderFights)->Arg(32)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BackendFight)->Arg(16)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BackendFightWriter)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BackendFightUnbatched)->Arg(16)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
