#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/realtime/Messages.h"
#include "engine/realtime/Relay.h"
#include "engine/realtime/ScriptedPeer.h"
#include "engine/realtime/Transport.h"

namespace engine::realtime {

// The room service in-process: a relay that hosts this process's one client and the remote peers a
// test scripts. One per runtime, like the client; a test reaches it through Current(), adds peers,
// steers failures and reads what the client sent.
class RealtimeStandIn {
  public:
    // The stand-in of the current runtime, made on first use.
    static RealtimeStandIn& Current();

    RealtimeStandIn();
    ~RealtimeStandIn();
    RealtimeStandIn(const RealtimeStandIn&) = delete;
    RealtimeStandIn& operator=(const RealtimeStandIn&) = delete;

    // A transport for the local client. The stand-in keeps one client connection at a time.
    std::unique_ptr<Transport> CreateClientTransport();

    // ---- steering ----
    // While false, a client's connect attempt ends in OnDisconnected(ServerUnreachable).
    void SetReachable(bool reachable) { _reachable = reachable; }
    // The local client's connection breaks: it leaves its room (the others see it go) and hears
    // OnDisconnected(cause) on its next delivery.
    void DropClient(DisconnectCause cause = DisconnectCause::ConnectionLost);

    // ---- scripted peers ----
    // A new remote player, connected to the service. Lives as long as the stand-in.
    ScriptedPeer& AddPeer(std::string nickName, std::string gameVersion = "");

    // ---- reading ----
    Relay& GetRelay() { return _relay; }
    std::vector<RoomSnapshot> Rooms() const { return _relay.Rooms(); }
    std::optional<RoomSnapshot> FindRoom(std::string_view name) const { return _relay.FindRoom(name); }
    // Every operation the local client sent, in order.
    const std::vector<ClientOperation>& ClientOperations() const { return _clientOperations; }
    void ClearClientOperations() { _clientOperations.clear(); }

  private:
    class ClientTransport;
    friend class ClientTransport;

    Relay _relay;
    bool _reachable = true;
    ClientTransport* _client = nullptr;  // the live client transport, if any
    std::vector<ClientOperation> _clientOperations;
    std::vector<std::unique_ptr<ScriptedPeer>> _peers;
};

}  // namespace engine::realtime
