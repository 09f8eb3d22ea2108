// The room server relaying full 16-player rooms over loopback: BM_RoomRelay/R runs R rooms at once.
// Every player sends its soldier's pose 10 times a second (the client's default serialization rate,
// unreliable channel) and 2 remote calls a second (reliable channel) to the others. The server is the
// one game-realtime runs (RealtimeServer), on its own thread; the players are ENet connections of a few
// driver threads (16 rooms each), each servicing its share of players.
//
// Counters: messages/s delivered to players, the share of the expected deliveries that arrived, and the
// latency of the calls from the sender's send to each receiver's arrival (p50/p99, microseconds): that is
// everything the relay adds on loopback, plus two loopback hops and the driver's own loop.
// ROOM_BENCH_SECONDS sets the length of each run (default 3).

#include <benchmark/benchmark.h>

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/realtime/net/EnetLibrary.h"
#include "engine/realtime/net/RealtimeServer.h"
#include "engine/realtime/net/WireCodec.h"

namespace {

using namespace engine::realtime;
using Clock = std::chrono::steady_clock;

constexpr int PlayersPerRoom = 16;
// At 10 poses and 2 calls a second, a full room of 16 makes 192 sends a second, and since each
// send goes to the 15 others, the server owes 2880 deliveries a second per room.
constexpr auto SyncInterval = std::chrono::milliseconds(100);
constexpr auto CallInterval = std::chrono::milliseconds(500);
constexpr int RoomsPerDriver = 16;

// Goes through atof, so fractions work: "0.5" gives 500 ms. Without the variable the run lasts
// 3000 ms.
std::chrono::milliseconds RunLength() {
    const char* seconds = std::getenv("ROOM_BENCH_SECONDS");
    return std::chrono::milliseconds(seconds != nullptr ? static_cast<long>(std::atof(seconds) * 1000)
                                                        : 3000);
}

// The result travels as a call argument and is subtracted on arrival, so both ends must pass the
// same epoch. 32 bits of microseconds reach about 35 minutes past it, which bounds how long one
// run may last.
std::int32_t MicrosSince(Clock::time_point epoch) {
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch).count());
}

// One simulated client. The ENet peer's data pointer leads back to this struct, so it must stay at
// the same address for as long as the peer lives.
struct BenchPlayer {
    ENetPeer* peer = nullptr;
    std::string room;
    bool creator = false;
    // Stays 0 until the server's RoomJoinedEvent brings the number; Play derives the soldier's
    // view id from it, so Enter has to finish first.
    int actor = 0;
    bool joined = false;
    // Due times, set when Play starts and then moved on by whole intervals.
    Clock::time_point nextSync;
    Clock::time_point nextCall;
};

// A share of the players on one ENet host, serviced by one thread.
class RoomDriver {
  public:
    // Opens one client host with a peer slot per player and starts the connections.
    // enet_host_connect only begins the handshake; it completes while Enter services the host.
    RoomDriver(std::uint16_t port, int firstRoom, int rooms, Clock::time_point epoch) : _epoch(epoch) {
        // No address, because this host only dials out. The two channels are 0 for reliable
        // traffic and 1 for poses; the zeros leave bandwidth unlimited.
        _host = enet_host_create(nullptr, static_cast<std::size_t>(rooms * PlayersPerRoom), 2, 0, 0);
        if (_host == nullptr) {
            throw std::runtime_error("no client host");
        }
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        // Sized once, before any pointer into the vector is handed to a peer; growing it later
        // would leave those pointers dangling.
        _players.resize(static_cast<std::size_t>(rooms * PlayersPerRoom));
        for (std::size_t i = 0; i < _players.size(); ++i) {
            BenchPlayer& player = _players[i];
            // Sixteen consecutive players share a room, and the first of them creates it. With
            // firstRoom 16, player 37 lands in bench-18, whose creator is player 32. A room thus
            // never spans two drivers.
            player.room = "bench-" + std::to_string(firstRoom + static_cast<int>(i) / PlayersPerRoom);
            player.creator = i % PlayersPerRoom == 0;
            player.peer = enet_host_connect(_host, &address, 2, 0);
            player.peer->data = &player;
        }
    }
    // Runs on the benchmark's thread after the driver threads are joined, since an ENet host must
    // not be used from two threads at once.
    ~RoomDriver() {
        for (BenchPlayer& player : _players) {
            enet_peer_disconnect_now(player.peer, 0);
        }
        enet_host_flush(_host);
        enet_host_destroy(_host);
    }

    // Connects every player, makes the rooms and fills them.
    void Enter() {
        int connected = 0;
        Service(
            [&](BenchPlayer& player, const ENetEvent& event) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    ++connected;
                    // Both operations go out back to back without waiting for an answer; the
                    // reliable channel keeps their order, so the server sees the connect before
                    // the create.
                    Send(player, ConnectOperation{"bench", "1.0", "1", "p"}, true);
                    if (player.creator) {
                        RoomOptions options;
                        options.maxPlayers = PlayersPerRoom;
                        Send(player, CreateRoomOperation{player.room, options, "p", {}}, true);
                    }
                }
            },
            [&] { return connected == static_cast<int>(_players.size()) && CreatorsJoined(); });
        for (BenchPlayer& player : _players) {
            if (!player.creator) {
                Send(player, JoinRoomOperation{player.room, "p", {}, 0}, true);
            }
        }
        Service([](BenchPlayer&, const ENetEvent&) {},
                [&] {
                    return std::all_of(_players.begin(), _players.end(),
                                       [](const BenchPlayer& p) { return p.joined; });
                });
    }

    // Sends whatever is due and services the host until the given time, counting deliveries
    // meanwhile. Relays still under way when the time is up count as sent but not as delivered.
    void Play(Clock::time_point until) {
        const Clock::time_point start = Clock::now();
        for (std::size_t i = 0; i < _players.size(); ++i) {
            // Spread the sends over the interval, as independent players would.
            const auto offset = SyncInterval * static_cast<long>(i) / static_cast<long>(_players.size());
            _players[i].nextSync = start + offset;
            // Five times the offset spreads the calls over their 500 ms interval as the offset
            // does the poses over 100 ms: in a driver of 16 players, player 8 starts its poses at
            // 50 ms and its calls at 250 ms.
            _players[i].nextCall = start + offset * 5;
        }
        _measuring = true;
        while (Clock::now() < until) {
            const Clock::time_point now = Clock::now();
            for (BenchPlayer& player : _players) {
                // Each actor number has its own block of ViewIdsPerActor ids; the soldier takes
                // the one just after the block's base.
                const int soldier = player.actor * ViewIdsPerActor + 1;
                if (now >= player.nextSync) {
                    // Steps from the due time rather than from now, so a late pass does not lower
                    // the rate: the missed sends are made up one per pass.
                    player.nextSync += SyncInterval;
                    SendToOthers(player, TransformSyncMessage{{TransformState{
                                             soldier, engine::Vector3(1, 0, 2), engine::Quaternion()}}});
                }
                if (now >= player.nextCall) {
                    player.nextCall += CallInterval;
                    SendToOthers(
                        player,
                        RemoteCallMessage{
                            soldier, "TakeDamage", {Value(MicrosSince(_epoch)), Value(10), Value(false)}});
                }
            }
            // Waits up to a millisecond for traffic, so the drivers leave the cores to the server when
            // there is nothing to do.
            ServiceOnce([](BenchPlayer&, const ENetEvent&) {}, 1);
        }
        _measuring = false;
    }

    std::int64_t Delivered() const { return _delivered; }
    std::int64_t Sent() const { return _sent; }
    const std::vector<std::int32_t>& Latencies() const { return _latencies; }

  private:
    // Services the host without waiting until done() holds, passing connects and disconnects to
    // onEvent. The deadline counts from this call, so each round of Enter has its own 60 seconds.
    template <typename OnEvent, typename Done>
    void Service(OnEvent onEvent, Done done) {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (Clock::now() > deadline) {
                throw std::runtime_error("the rooms did not fill in time");
            }
            ServiceOnce(onEvent);
        }
    }

    template <typename OnEvent>
    void ServiceOnce(OnEvent onEvent, enet_uint32 waitMilliseconds = 0) {
        ENetEvent event;
        int result = enet_host_service(_host, &event, waitMilliseconds);
        while (result > 0) {
            auto* player = static_cast<BenchPlayer*>(event.peer->data);
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                Receive(*player, event);
                // A received packet belongs to the receiver, so it is freed here once Receive has
                // finished reading it.
                enet_packet_destroy(event.packet);
            } else {
                onEvent(*player, event);
            }
            result = enet_host_check_events(_host, &event);
        }
        // Pushes out what the handlers queued now, instead of leaving it until the next service
        // call.
        enet_host_flush(_host);
    }

    void Receive(BenchPlayer& player, const ENetEvent& event) {
        if (event.channelID == 1) {
            // A pose: counted, never read (a game applies it; the bench measures the relay).
            _delivered += _measuring ? 1 : 0;
            return;
        }
        const ServerEvent decoded =
            net::WireCodec::DecodeEvent({event.packet->data, event.packet->dataLength});
        // Handled before the check on _measuring, because joins arrive during Enter, when nothing
        // is being counted yet.
        if (const auto* joined = std::get_if<RoomJoinedEvent>(&decoded)) {
            player.actor = joined->localActorNumber;
            player.joined = true;
            return;
        }
        const auto* message = std::get_if<RoomMessageEvent>(&decoded);
        if (message == nullptr || !_measuring) {
            return;
        }
        if (const auto* call = std::get_if<RemoteCallMessage>(&message->envelope.message)) {
            ++_delivered;
            // Sender and receiver may be different players, but all drivers share one epoch: a
            // call stamped 1,500,000 that arrives at 1,500,420 took 420 microseconds.
            _latencies.push_back(MicrosSince(_epoch) - *call->args.at(0).As<std::int32_t>());
        }
    }

    bool CreatorsJoined() const {
        return std::all_of(_players.begin(), _players.end(),
                           [](const BenchPlayer& p) { return !p.creator || p.joined; });
    }

    // Poses go unreliably, as the client sends them; everything else reliably.
    void SendToOthers(BenchPlayer& player, RoomMessage message) {
        // Counts one per message, not per receiver; the benchmark multiplies by 15 to get the
        // expected deliveries.
        ++_sent;
        // Has to be read before the message is moved into the envelope on the next step.
        const bool reliable = !std::holds_alternative<TransformSyncMessage>(message);
        Send(player, SendRoomMessageOperation{RpcTarget::Others, RoomEnvelope{0, std::move(message)}},
             reliable);
    }

    // Only queues the packet; the next service or flush sends it. enet_packet_create copies the
    // bytes, so the local vector may go out of scope.
    void Send(BenchPlayer& player, const ClientOperation& operation, bool reliable) {
        const std::vector<std::uint8_t> bytes = net::WireCodec::EncodeOperation(operation);
        enet_peer_send(
            player.peer, reliable ? 0 : 1,
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
    }

    Clock::time_point _epoch;
    ENetHost* _host = nullptr;
    std::vector<BenchPlayer> _players;
    // True only inside Play. Plain fields suffice for this and the counters: one driver thread
    // writes them, and the benchmark reads them after joining it.
    bool _measuring = false;
    std::int64_t _sent = 0;
    std::int64_t _delivered = 0;
    std::vector<std::int32_t> _latencies;
};

// Partially sorts the caller's vector in place, which costs less than a full sort and leaves the
// same values for the next call. The index rounds down: for 200 values and 0.99 it is 197, from
// 197.01.
double Percentile(std::vector<std::int32_t>& values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

void BM_RoomRelay(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    net::EnetLibrary::Initialize();
    const int rooms = static_cast<int>(state.range(0));
    for (auto _ : state) {
        net::RealtimeServer server(net::RealtimeServer::Settings{"127.0.0.1", 0, 4095});
        std::atomic<bool> stop{false};
        std::thread serving([&] { server.Run(stop); });

        // Shared by all drivers, so that their time stamps can be compared.
        const Clock::time_point epoch = Clock::now();
        std::vector<std::unique_ptr<RoomDriver>> drivers;
        // One driver per 16 rooms, the last taking the remainder: 24 rooms give one driver of 16
        // and one of 8.
        for (int first = 0; first < rooms; first += RoomsPerDriver) {
            drivers.push_back(std::make_unique<RoomDriver>(server.Port(), first,
                                                           std::min(RoomsPerDriver, rooms - first), epoch));
        }
        std::vector<std::thread> threads;
        const std::chrono::milliseconds length = RunLength();
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::atomic<bool> failed{false};
        std::atomic<Clock::rep> until{0};
        for (auto& driver : drivers) {
            threads.emplace_back([&, d = driver.get()] {
                try {
                    d->Enter();
                } catch (const std::exception&) {
                    // Set before ready goes up, so once every driver is ready all threads see the
                    // same answer, and a single failure keeps all of them from playing.
                    failed = true;
                }
                ++ready;
                while (!go.load()) {
                    std::this_thread::yield();
                }
                if (!failed.load()) {
                    d->Play(Clock::time_point(Clock::duration(until.load())));
                }
            });
        }
        while (ready.load() < static_cast<int>(drivers.size())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The end time must be stored before go is raised, because the drivers read it as soon as
        // they see go. Starting the clock here leaves connecting and filling out of the measured
        // span.
        until = (Clock::now() + length).time_since_epoch().count();
        go = true;
        for (std::thread& thread : threads) {
            thread.join();
        }
        // The server is stopped after the drivers have finished, so it relays during the whole
        // run.
        stop = true;
        serving.join();
        if (failed.load()) {
            state.SkipWithError("the rooms did not fill within a minute");
            break;
        }

        std::int64_t delivered = 0;
        std::int64_t sent = 0;
        std::vector<std::int32_t> latencies;
        for (const auto& driver : drivers) {
            delivered += driver->Delivered();
            sent += driver->Sent();
            latencies.insert(latencies.end(), driver->Latencies().begin(), driver->Latencies().end());
        }
        const double seconds = std::chrono::duration<double>(length).count();
        state.counters["rooms"] = rooms;
        state.counters["msgs_per_s"] = static_cast<double>(delivered) / seconds;
        // One room over 3 seconds makes about 576 sends, hence 8640 expected deliveries; 8208
        // arrivals would give 0.95.
        state.counters["delivered"] =
            sent == 0 ? 0 : static_cast<double>(delivered) / static_cast<double>(sent * (PlayersPerRoom - 1));
        state.counters["p50_us"] = Percentile(latencies, 0.5);
        state.counters["p99_us"] = Percentile(latencies, 0.99);
    }
}

// One iteration per room count, as each already runs for a fixed time. Wall time is reported
// because the work happens on other threads while this one mostly waits.
BENCHMARK(BM_RoomRelay)
    ->Arg(1)
    ->Arg(8)
    ->Arg(16)
    ->Arg(24)
    ->Arg(32)
    ->Arg(48)
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
