#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/realtime/Messages.h"
#include "engine/realtime/net/EnetTransport.h"
#include "engine/realtime/net/RealtimeEndpoint.h"

namespace net_tests {

using namespace engine::realtime;
using namespace std::chrono_literals;

// One client of a real room server through the networked transport, with what the server sent kept in
// arrival order so a test can wait for the event it expects.
class NetTestClient {
  public:
    explicit NetTestClient(const std::string& address)
        : _transport(std::make_unique<net::EnetTransport>(*net::RealtimeEndpoint::Parse(address))) {
        _transport->SetEventSink([this](ServerEvent event) {
            {
                const std::lock_guard lock(_mutex);
                _events.push_back(std::move(event));
            }
            _arrived.notify_all();
        });
    }

    // The transport's thread stops before the inbox it writes into goes.
    ~NetTestClient() { _transport.reset(); }
    NetTestClient(const NetTestClient&) = delete;
    NetTestClient& operator=(const NetTestClient&) = delete;

    void Send(ClientOperation operation) { _transport->Send(std::move(operation)); }

    // Takes the first event of type E that `matches` (events before it stay); empty on time-out.
    template <typename E>
    std::optional<E> Next(
        const std::function<bool(const E&)>& matches = [](const E&) { return true; },
        std::chrono::milliseconds timeout = 5000ms) {
        std::unique_lock lock(_mutex);
        std::optional<E> found;
        _arrived.wait_for(lock, timeout, [&] {
            for (auto it = _events.begin(); it != _events.end(); ++it) {
                if (const E* event = std::get_if<E>(&*it); event != nullptr && matches(*event)) {
                    found = *event;
                    _events.erase(it);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Like Next, but a missing event fails the test with `what`.
    template <typename E>
    E Expect(
        const std::string& what,
        const std::function<bool(const E&)>& matches = [](const E&) { return true; }) {
        std::optional<E> event = Next<E>(matches);
        if (!event) {
            throw std::runtime_error("no event: " + what);
        }
        return *event;
    }

    // Connects and creates or joins `room`; answers the actor number.
    int Enter(const std::string& nickName, const std::string& room, bool create) {
        Send(ConnectOperation{"app", "1.0", "1", nickName});
        Expect<ConnectedEvent>(nickName + " connected");
        if (create) {
            RoomOptions options;
            options.maxPlayers = 8;
            Send(CreateRoomOperation{room, options, nickName, {}});
        } else {
            Send(JoinRoomOperation{room, nickName, {}, 0});
        }
        return Expect<RoomJoinedEvent>(nickName + " joined " + room).localActorNumber;
    }

  private:
    std::unique_ptr<net::EnetTransport> _transport;
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::deque<ServerEvent> _events;
};

}  // namespace net_tests
