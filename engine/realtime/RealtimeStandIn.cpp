#include "engine/realtime/RealtimeStandIn.h"

#include "engine/core/Log.h"
#include "engine/realtime/RealtimeServices.h"

namespace engine::realtime {

// The local client's side of the stand-in: operations go straight into the relay (and into the record
// a test reads); events come back into the client's sink.
class RealtimeStandIn::ClientTransport final : public Transport {
  public:
    explicit ClientTransport(RealtimeStandIn& standIn) : _standIn(&standIn) { _standIn->_client = this; }

    ~ClientTransport() override {
        if (_standIn == nullptr) {
            return;
        }
        if (_standIn->_relay.IsOpen(_connection)) {
            _standIn->_relay.Close(_connection);
        }
        // A transport that was replaced has been detached and returns above, so it cannot clear
        // the pointer to its successor.
        _standIn->_client = nullptr;
    }

    void SetEventSink(EventSink sink) override { _sink = std::move(sink); }

    void Send(ClientOperation operation) override {
        if (_standIn == nullptr) {
            return;
        }
        // Recorded before any check, so a failed connect or a dropped operation also shows in the
        // record.
        _standIn->_clientOperations.push_back(operation);
        Relay& relay = _standIn->_relay;
        if (std::holds_alternative<ConnectOperation>(operation) && !relay.IsOpen(_connection)) {
            if (!_standIn->_reachable) {
                Deliver(DisconnectedEvent{DisconnectCause::ServerUnreachable});
                return;
            }
            _connection = relay.Open([this](ServerEvent event) { Deliver(std::move(event)); });
        }
        if (!relay.IsOpen(_connection)) {
            Log::Warning("[RealtimeStandIn] The client is not connected; operation dropped");
            return;
        }
        relay.Receive(_connection, std::move(operation));
    }

    void Drop(DisconnectCause cause) {
        if (_standIn == nullptr || !_standIn->_relay.IsOpen(_connection)) {
            return;
        }
        // Close empties the relay's outbox for this connection, so the cause has to be delivered
        // from here.
        _standIn->_relay.Close(_connection);
        Deliver(DisconnectedEvent{cause});
    }

    // The stand-in goes first (never in the game: both live as long as their runtime).
    void Detach() { _standIn = nullptr; }

  private:
    void Deliver(ServerEvent event) {
        if (_sink) {
            _sink(std::move(event));
        }
    }

    RealtimeStandIn* _standIn;
    Relay::ConnectionId _connection = 0;
    EventSink _sink;
};

RealtimeStandIn& RealtimeStandIn::Current() {
    return RealtimeServices::StandIn();
}

RealtimeStandIn::RealtimeStandIn() = default;

RealtimeStandIn::~RealtimeStandIn() {
    if (_client != nullptr) {
        _client->Detach();
    }
    // Peers close their connections while the relay still exists.
    _peers.clear();
}

std::unique_ptr<Transport> RealtimeStandIn::CreateClientTransport() {
    if (_client != nullptr) {
        _client->Drop(DisconnectCause::DisconnectByServer);
        // Without this the old transport's destructor, which may run after the new one has
        // registered, would reset `_client`.
        _client->Detach();
    }
    return std::make_unique<ClientTransport>(*this);
}

void RealtimeStandIn::DropClient(DisconnectCause cause) {
    if (_client != nullptr) {
        _client->Drop(cause);
    }
}

ScriptedPeer& RealtimeStandIn::AddPeer(std::string nickName, std::string gameVersion) {
    auto peer = std::make_unique<ScriptedPeer>(_relay, std::move(nickName), std::move(gameVersion));
    ScriptedPeer& ref = *peer;
    _peers.push_back(std::move(peer));
    ref.Connect();
    return ref;
}

}  // namespace engine::realtime
