/*
 * Checks what the realtime client does when its server sends bytes that do not decode. A bare ENet
 * host on loopback plays the server, and the fixture points the client's transport factory at it.
 * StepUntil alternates between one frame of the runtime and one short servicing of the host, both
 * on the test's thread, so neither side waits for the other forever. The test answers the client's
 * handshake with a valid event before it sends the broken message and a good one after it. Send
 * needs the peer that Service records, so Service has to see the connection first.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/realtime/net/EnetLibrary.h"
#include "engine/realtime/net/EnetTransport.h"
#include "engine/realtime/net/WireCodec.h"
#include "engine/realtime/net/WireFormatError.h"
#include "engine/testing/LogCapture.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"
#include "tests/engine/realtime/net/StepUntil.h"

namespace engine::realtime::test {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// A bare ENet host in the place of a room server gone wrong: it answers a client's handshake as a
// server would, then sends whatever bytes a test gives it.
class RawEnetServer {
  public:
    RawEnetServer() {
        net::EnetLibrary::Initialize();
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;  // any free port; the host reads back the one it got
        // One peer slot, two channels and no bandwidth limit in either direction.
        _host = enet_host_create(&address, 1, 2, 0, 0);
        if (_host == nullptr) {
            throw std::runtime_error("the raw server could not listen");
        }
    }
    ~RawEnetServer() {
        if (_peer != nullptr) {
            // The client is told at once instead of having to time out. The peer lives inside the
            // host, so this comes before the host is destroyed.
            enet_peer_disconnect_now(_peer, 0);
            enet_host_flush(_host);
        }
        enet_host_destroy(_host);
    }
    RawEnetServer(const RawEnetServer&) = delete;
    RawEnetServer& operator=(const RawEnetServer&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(_host->address.port); }
    bool HasHandshake() const { return _handshake; }

    // Services the connection for up to `milliseconds`; a client's handshake is remembered.
    void Service(std::uint32_t milliseconds) {
        ENetEvent event;
        while (enet_host_service(_host, &event, milliseconds) > 0) {
            // Only the first call waits. Once an event has come, the rest of the queue is drained
            // without blocking.
            milliseconds = 0;
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                _peer = event.peer;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                try {
                    const ClientOperation operation =
                        net::WireCodec::DecodeOperation({event.packet->data, event.packet->dataLength});
                    // The flag latches: later operations, refused packets and a disconnection
                    // leave it set.
                    _handshake = _handshake || std::holds_alternative<ConnectOperation>(operation);
                } catch (const net::WireFormatError&) {
                }
                // A received packet belongs to the receiver. The catch above ends inside this
                // branch, so a packet that did not decode is freed here too.
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                // ENet reuses the peer's slot after a disconnection, so the pointer must not be
                // kept for Send or the destructor.
                _peer = nullptr;
            }
        }
    }

    void Send(std::span<const std::uint8_t> bytes) {
        ASSERT_NE(_peer, nullptr);
        // ENet copies the bytes, so a temporary may be passed. Reliable packets on one channel
        // arrive in the order of the Send calls, which lets a test place a good message behind a
        // bad one.
        enet_peer_send(_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(_host);
    }

  private:
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    bool _handshake = false;
};

class HostileServerTest : public RealtimeTest {
  protected:
    HostileServerTest() {
        const net::RealtimeEndpoint endpoint = *net::RealtimeEndpoint::Parse(_server.Address());
        // The factory is set on the class, not on one client, so the destructor clears it for the
        // tests that follow. The lambda keeps its own copy of the endpoint and does not refer to
        // the fixture.
        RealtimeClient::SetTransportFactory(
            [endpoint] { return std::make_unique<net::EnetTransport>(endpoint); });
    }
    ~HostileServerTest() override { RealtimeClient::SetTransportFactory(nullptr); }

    // Runs frames and services the server until `done`.
    bool StepUntil(const std::function<bool()>& done) {
        return net_tests::StepUntil(runtime, done, 5000ms, [this] { _server.Service(1); });
    }

    RawEnetServer _server;
};

// A room message whose call carries an argument of a kind that does not exist.
std::vector<std::uint8_t> CallWithAnArgumentOfNoKind() {
    // Starts from a valid encoded call, so the argument is all the client can object to.
    Json document = Json::from_msgpack(net::WireCodec::EncodeEvent(
        RoomMessageEvent{RoomEnvelope{2, RemoteCallMessage{100001, "TakeDamage", {Value(35)}}}}));
    // An argument travels as a pair of kind and value; here 9 stands where the kind belongs, and
    // 35 stays.
    document["envelope"]["message"]["args"] = Json::array({Json::array({9, 35})});
    return Json::to_msgpack(document);
}

TEST_F(HostileServerTest, AMalformedMessageEndsTheConnectionAndNothingOfItOrAfterItIsDelivered) {
    ListenToCallbacks();
    ASSERT_TRUE(Client().ConnectUsingSettings({"app", "1.0", "eu"}));
    ASSERT_TRUE(StepUntil([&] { return _server.HasHandshake(); }));
    _server.Send(net::WireCodec::EncodeEvent(ConnectedEvent{}));
    ASSERT_TRUE(StepUntil([&] { return Client().IsConnectedAndReady(); }));
    // Drops the callbacks of connecting, so the comparison below sees only what the bad message
    // causes.
    journal.clear();

    testing::LogCapture log;
    _server.Send(CallWithAnArgumentOfNoKind());
    _server.Send(net::WireCodec::EncodeEvent(JoinedLobbyEvent{}));
    ASSERT_TRUE(StepUntil([&] { return Client().State() == ClientState::Disconnected; }));
    // Extra frames give a late callback time to show: a second OnDisconnected would break the
    // exact comparison below.
    runtime.StepFrames(3);

    const std::string lost =
        "OnDisconnected " + std::to_string(static_cast<int>(DisconnectCause::ConnectionLost));
    EXPECT_EQ(journal, (std::vector<std::string>{lost}));
    EXPECT_FALSE(Client().InLobby()) << "what came after the malformed message is not delivered";
    EXPECT_TRUE(log.Contains("Malformed message from the server"));
}

}  // namespace
}  // namespace engine::realtime::test
