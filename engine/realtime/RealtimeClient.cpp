/*
 * Keeps one client's picture of the room service: the connection state, the room, and the
 * networked objects in it. Calls from the game check the state and hand an operation to the
 * transport. Answers come back as events that wait in a mutex-guarded inbox until the Input phase,
 * where they are applied to the state before the callback targets hear of them. The LateUpdate
 * phase sends the poses of objects this client controls. View ids tie the copies of an object
 * together across clients, and the view registry is emptied whenever the room is cleared, because
 * another room may use the same ids.
 */
#include "engine/realtime/RealtimeClient.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeServices.h"

namespace engine::realtime {

namespace {

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the handler by the type the variant holds. The handlers here name their types, so a new
// alternative in the variant does not compile until it gets a handler of its own.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Poses closer than this count as unchanged and are not sent again.
constexpr float PoseEpsilon = 1e-4f;

// Position compares squared lengths and so needs no square root: a move of 0.0002 gives 4e-8,
// above the limit of 1e-8, and counts as changed. Rotation adds up the absolute differences of the
// four components and compares the sum with the epsilon itself.
bool PoseChanged(const std::pair<Vector3, Quaternion>& last, Vector3 position, Quaternion rotation) {
    const Quaternion& q = last.second;
    const float rotationDelta = std::abs(q.x - rotation.x) + std::abs(q.y - rotation.y) +
                                std::abs(q.z - rotation.z) + std::abs(q.w - rotation.w);
    return (last.first - position).SqrMagnitude() > PoseEpsilon * PoseEpsilon || rotationDelta > PoseEpsilon;
}

}  // namespace

// ---- instances ---------------------------------------------------------------------------------------

RealtimeClient& RealtimeClient::Instance() {
    return RealtimeServices::Client();
}

RealtimeClient* RealtimeClient::TryInstance() {
    return RealtimeServices::TryClient();
}

// Null both when there is no client and when the client is not connected, so callers need one test
// only.
RealtimeClient* RealtimeClient::TryConnected() {
    RealtimeClient* client = TryInstance();
    return client != nullptr && client->IsConnected() ? client : nullptr;
}

void RealtimeClient::SetTransportFactory(TransportFactory factory) {
    RealtimeServices::SetTransportFactory(std::move(factory));
}

RealtimeClient::RealtimeClient(std::unique_ptr<Transport> transport) : _transport(std::move(transport)) {
    // The closures below capture `this` and may be called after the client is gone. They hold the
    // token weakly and do nothing once the destructor has reset it.
    std::weak_ptr<int> alive = _aliveToken;
    // The sink only queues. State and callbacks are touched later, when DeliverIncoming runs in
    // the Input phase.
    _transport->SetEventSink([this, alive](ServerEvent event) {
        if (alive.lock()) {
            Enqueue(std::move(event));
        }
    });
    Runtime& runtime = Runtime::Current();
    _runtimeSerial = runtime.Serial();
    // Input phase: what arrived is in place before Start and Update look at it.
    _inputHook = runtime.AddPhaseHook(FramePhase::Input, [this, alive] {
        if (alive.lock()) {
            DeliverIncoming();
        }
    });
    // LateUpdate: after this frame's movement.
    _lateUpdateHook = runtime.AddPhaseHook(FramePhase::LateUpdate, [this, alive] {
        if (alive.lock()) {
            SendTransformUpdates();
        }
    });
}

RealtimeClient::~RealtimeClient() {
    // The hooks stay with their runtime (which may be tearing down right now) and do nothing from here.
    _aliveToken.reset();
    // Goes after the token has expired, so an event the transport emits while it is being
    // destroyed is not queued in a dying client.
    _transport.reset();
}

// Outside a room the name is only stored; the next connect, create or join operation carries it.
// Inside a room the entry in the player list keeps the old name until the service answers with a
// properties event.
void RealtimeClient::SetNickName(std::string nickName) {
    if (nickName == _nickName) {
        return;
    }
    _nickName = std::move(nickName);
    if (InRoom()) {
        Send(SetNickNameOperation{_nickName});
    }
}

void RealtimeClient::SetSerializationRate(int perSecond) {
    // Zero would make the interval infinite and a negative rate would make it negative. A rate of
    // 10 gives an interval of 0.1 seconds.
    if (perSecond <= 0) {
        Log::Error("[RealtimeClient] Serialization rate must be positive, not {0}", perSecond);
        return;
    }
    _serializationInterval = 1.0 / perSecond;
}

// ---- what peers may name ------------------------------------------------------------------------------

void RealtimeClient::SetAllowedNetworkTemplates(std::vector<std::string> templatePaths) {
    // Replaces an earlier list instead of adding to it. An empty list still counts as set, and
    // then no template is allowed.
    _allowedTemplates.emplace(std::make_move_iterator(templatePaths.begin()),
                              std::make_move_iterator(templatePaths.end()));
}

void RealtimeClient::SetAllowedRoomScenes(std::vector<std::string> sceneNames) {
    _allowedScenes.emplace(std::make_move_iterator(sceneNames.begin()),
                           std::make_move_iterator(sceneNames.end()));
}

bool RealtimeClient::IsAllowedNetworkTemplate(std::string_view templatePath) const {
    // Until a list has been set, every path is allowed; the scene check below works the same way.
    return !_allowedTemplates || _allowedTemplates->contains(templatePath);
}

bool RealtimeClient::IsAllowedRoomScene(std::string_view sceneName) const {
    return !_allowedScenes || _allowedScenes->contains(sceneName);
}

// ---- connection --------------------------------------------------------------------------------------

bool RealtimeClient::ConnectUsingSettings(const ServerSettings& settings) {
    if (_state != ClientState::Disconnected) {
        Log::Warning("[RealtimeClient] ConnectUsingSettings() while already connected or connecting");
        return false;
    }
    // Set before sending: it refuses a second call while the first is pending, and HandleConnected
    // accepts the answer only in this state.
    _state = ClientState::Connecting;
    Send(ConnectOperation{settings.appId, settings.appVersion, _gameVersion, _nickName});
    return true;
}

// Only asks. The room and its views stay until HandleDisconnected runs, and the callbacks are told
// there, for this call as for a broken connection.
void RealtimeClient::Disconnect() {
    if (_state == ClientState::Disconnected || _state == ClientState::Disconnecting) {
        return;
    }
    _state = ClientState::Disconnecting;
    Send(DisconnectOperation{});
}

// Joining and Leaving count as connected because the link to the service stands during both.
// Connecting and Disconnecting do not.
bool RealtimeClient::IsConnected() const {
    return _state == ClientState::ConnectedToMaster || _state == ClientState::Joining ||
           _state == ClientState::Joined || _state == ClientState::Leaving;
}

// Leaves out Joining and Leaving, where an answer from the service is still due.
bool RealtimeClient::IsConnectedAndReady() const {
    return _state == ClientState::ConnectedToMaster || _state == ClientState::Joined;
}

bool RealtimeClient::JoinLobby() {
    if (_state != ClientState::ConnectedToMaster) {
        Log::Warning("[RealtimeClient] JoinLobby() needs a connection to the master server");
        return false;
    }
    Send(JoinLobbyOperation{});
    return true;
}

// The lobby flag stays set until LeftLobbyEvent is handled, or until joining a room or
// disconnecting clears it.
bool RealtimeClient::LeaveLobby() {
    if (!_inLobby || !IsConnected()) {
        return false;
    }
    Send(LeaveLobbyOperation{});
    return true;
}

// ---- matchmaking -------------------------------------------------------------------------------------

bool RealtimeClient::JoinRandomRoom(const RoomProperties& expectedProperties, int expectedMaxPlayers) {
    if (_state != ClientState::ConnectedToMaster) {
        Log::Warning(
            "[RealtimeClient] JoinRandomRoom() needs a connection to the master server outside a room");
        return false;
    }
    // Shuts out the other matchmaking calls, which all require ConnectedToMaster, until a
    // RoomJoinedEvent or one of the failure events ends the attempt.
    _state = ClientState::Joining;
    Send(JoinRandomRoomOperation{expectedProperties, expectedMaxPlayers, _nickName, _localProperties});
    return true;
}

bool RealtimeClient::CreateRoom(std::string_view roomName, const RoomOptions& options) {
    if (_state != ClientState::ConnectedToMaster) {
        Log::Warning("[RealtimeClient] CreateRoom() needs a connection to the master server outside a room");
        return false;
    }
    _state = ClientState::Joining;
    Send(CreateRoomOperation{std::string(roomName), options, _nickName, _localProperties});
    return true;
}

bool RealtimeClient::JoinRoom(std::string_view roomName) {
    if (_state != ClientState::ConnectedToMaster) {
        Log::Warning("[RealtimeClient] JoinRoom() needs a connection to the master server outside a room");
        return false;
    }
    _state = ClientState::Joining;
    Send(JoinRoomOperation{std::string(roomName), _nickName, _localProperties});
    return true;
}

bool RealtimeClient::LeaveRoom(bool becomeInactive) {
    if (_state != ClientState::Joined) {
        return false;
    }
    // Saved now because ClearRoom drops both the room and the actor number before RejoinRoom can
    // ask for them.
    if (becomeInactive) {
        _inactiveRoom = _room->name;
        _inactiveActor = _localActor;
    }
    _state = ClientState::Leaving;
    Send(LeaveRoomOperation{becomeInactive});
    return true;
}

bool RealtimeClient::RejoinRoom(std::string_view roomName) {
    // IsConnectedAndReady is also true inside a room, hence the separate InRoom test. Actor 0
    // means that no place is being kept.
    if (!IsConnectedAndReady() || InRoom() || _inactiveActor == 0 || roomName != _inactiveRoom) {
        return false;
    }
    _state = ClientState::Joining;
    JoinRoomOperation join{std::string(roomName), _nickName, _localProperties};
    join.rejoinActorNumber = _inactiveActor;
    // The kept place is used up by this attempt; the operation already holds its number. Another
    // call answers false until the client has again left a room as inactive.
    _inactiveActor = 0;
    _inactiveRoom.clear();
    Send(std::move(join));
    return true;
}

// ---- the room ----------------------------------------------------------------------------------------

std::string RealtimeClient::RoomName() const {
    return InRoom() ? _room->name : std::string();
}

int RealtimeClient::RoomMaxPlayers() const {
    return InRoom() ? _room->maxPlayers : 0;
}

bool RealtimeClient::RoomIsVisible() const {
    return InRoom() && _room->isVisible;
}

bool RealtimeClient::RoomIsOpen() const {
    return InRoom() && _room->isOpen;
}

RoomProperties RealtimeClient::RoomCustomProperties() const {
    return InRoom() ? _room->customProperties : RoomProperties{};
}

bool RealtimeClient::SetRoomVisible(bool visible) {
    if (!InRoom()) {
        return false;
    }
    // An empty optional leaves that setting alone, so this changes visibility and nothing else.
    // The local copy of the room follows when the service's RoomPropertiesChangedEvent is handled;
    // the result true means only that the request was sent.
    Send(SetRoomPropertiesOperation{visible, std::nullopt, {}});
    return true;
}

bool RealtimeClient::SetRoomOpen(bool open) {
    if (!InRoom()) {
        return false;
    }
    Send(SetRoomPropertiesOperation{std::nullopt, open, {}});
    return true;
}

bool RealtimeClient::SetRoomCustomProperties(const RoomProperties& changes) {
    if (!InRoom()) {
        return false;
    }
    Send(SetRoomPropertiesOperation{std::nullopt, std::nullopt, changes});
    return true;
}

// Returns copies in the order of the room's list, which HandlePlayerEntered keeps sorted by actor
// number. They stay valid when later events change or remove the entries.
std::vector<Player> RealtimeClient::PlayerList() const {
    std::vector<Player> players;
    if (InRoom()) {
        for (const PlayerSnapshot& snapshot : _room->players) {
            players.push_back(ToPlayer(snapshot));
        }
    }
    return players;
}

std::optional<Player> RealtimeClient::GetPlayer(int actorNumber) const {
    if (const PlayerSnapshot* snapshot = InRoom() ? FindPlayer(actorNumber) : nullptr) {
        return ToPlayer(*snapshot);
    }
    return std::nullopt;
}

int RealtimeClient::PlayerCount() const {
    return InRoom() ? static_cast<int>(_room->players.size()) : 0;
}

// Without an entry in a room this is a player with number -1, holding the name and properties that
// the next create or join operation will carry.
Player RealtimeClient::LocalPlayer() const {
    if (const PlayerSnapshot* own = InRoom() ? FindPlayer(_localActor) : nullptr) {
        return ToPlayer(*own);
    }
    return Player(-1, _nickName, _localProperties, true);
}

std::optional<Player> RealtimeClient::MasterClient() const {
    return InRoom() ? GetPlayer(_room->masterActorNumber) : std::nullopt;
}

bool RealtimeClient::IsMasterClient() const {
    return InRoom() && _room->masterActorNumber == _localActor;
}

// Works in two ways. In a room the change is sent and shows in the player list only once its event
// comes back. Outside a room only -1, the local player's number there, is accepted, and the change
// is merged at once; a null value removes its key.
bool RealtimeClient::SetPlayerCustomProperties(int actorNumber, const PlayerProperties& changes) {
    if (InRoom()) {
        if (FindPlayer(actorNumber) == nullptr) {
            return false;
        }
        Send(SetPlayerPropertiesOperation{actorNumber, changes});
        return true;
    }
    if (actorNumber != -1) {
        return false;
    }
    MergeProperties(_localProperties, changes);
    return true;
}

// ---- callbacks ---------------------------------------------------------------------------------------

void RealtimeClient::AddCallbackTarget(Component& owner, RealtimeCallbacks& target) {
    // A dead owner's registration goes first: its target's address may be the new target's, once freed.
    std::erase_if(_callbackTargets, [](const CallbackTarget& t) { return !t.owner; });
    // Targets are told apart by address, so registering the same one twice leaves a single entry
    // and it hears each callback once.
    const bool known = std::any_of(_callbackTargets.begin(), _callbackTargets.end(),
                                   [&target](const CallbackTarget& t) { return t.target == &target; });
    if (known) {
        return;
    }
    // Every registration gets a new id. Notify compares ids, not addresses, so a target removed
    // and added again during a round is not called through its old entry; it is heard from the
    // next round on.
    _callbackTargets.push_back({_nextCallbackId++, Ref<Component>(owner), &target});
}

void RealtimeClient::RemoveCallbackTarget(const RealtimeCallbacks& target) {
    std::erase_if(_callbackTargets, [&target](const CallbackTarget& t) { return t.target == &target; });
}

void RealtimeClient::Notify(const std::function<void(RealtimeCallbacks&)>& callback) {
    // A dead owner's registration is dropped; its target pointer is never used again.
    std::erase_if(_callbackTargets, [](const CallbackTarget& t) { return !t.owner; });
    // Copy: a callback may add or remove targets. One removed meanwhile is skipped.
    const std::vector<CallbackTarget> targets = _callbackTargets;
    for (const CallbackTarget& t : targets) {
        const bool stillRegistered = std::any_of(_callbackTargets.begin(), _callbackTargets.end(),
                                                 [&t](const CallbackTarget& c) { return c.id == t.id; });
        // Looked up afresh for each target, because a callback earlier in this round may have
        // destroyed or disabled the component.
        Component* owner = t.owner.Get();
        if (!stillRegistered || owner == nullptr || !owner->IsActiveAndEnabled() ||
            owner->GetGameObject().IsDestroyPending()) {
            continue;
        }
        // One target that throws must not keep the remaining ones from hearing the event.
        try {
            callback(*t.target);
        } catch (const std::exception& error) {
            Log::Error("[RealtimeClient] A callback of {0} threw: {1}", owner->Name(), error.what());
        }
    }
}

// ---- delivery ----------------------------------------------------------------------------------------

void RealtimeClient::Send(ClientOperation operation) {
    _transport->Send(std::move(operation));
}

// The mutex guards the inbox alone. Everything else in the client is changed outside it, so a
// transport's event must come in through here and not through Handle.
void RealtimeClient::Enqueue(ServerEvent event) {
    const std::lock_guard lock(_inboxMutex);
    _inbox.push_back(std::move(event));
}

void RealtimeClient::DeliverIncoming() {
    // Only what is here now: answers to operations made during this delivery wait for the next frame.
    std::size_t budget = 0;
    {
        const std::lock_guard lock(_inboxMutex);
        budget = _inbox.size();
    }
    // The hold is tested again before each event, since handling one may start a scene load. With
    // five events waiting and a load begun by the second, the other three stay queued in their
    // order until the load is done.
    while (budget > 0 && !IsMessageQueueHeld()) {
        ServerEvent event;
        {
            // The lock covers only the removal and is released before Handle. A callback may send
            // an operation, and a transport that answers at once would call Enqueue and wait
            // forever for a mutex this thread already holds.
            const std::lock_guard lock(_inboxMutex);
            event = std::move(_inbox.front());
            _inbox.pop_front();
        }
        --budget;
        // The event has already left the inbox, so one that fails is logged and not tried again,
        // and the rest of the batch still goes out.
        try {
            Handle(event);
        } catch (const std::exception& error) {
            Log::Error("[RealtimeClient] Delivering a message failed: {0}", error.what());
        }
    }
}

// Applies an event only if the present state still expects it. Answers can cross with later calls:
// a failed join that arrives after Disconnect() finds the state no longer Joining and is dropped
// without a callback.
void RealtimeClient::Handle(ServerEvent& event) {
    std::visit(Overloaded{
                   [&](const ConnectedEvent&) { HandleConnected(); },
                   [&](const DisconnectedEvent& e) { HandleDisconnected(e.cause); },
                   [&](const JoinedLobbyEvent&) {
                       if (IsConnected()) {
                           _inLobby = true;
                           Notify([](RealtimeCallbacks& c) { c.OnJoinedLobby(); });
                       }
                   },
                   [&](const LeftLobbyEvent&) {
                       if (_inLobby) {
                           _inLobby = false;
                           Notify([](RealtimeCallbacks& c) { c.OnLeftLobby(); });
                       }
                   },
                   [&](const JoinRandomFailedEvent& e) {
                       // The state goes back before the callback runs, so that OnJoinRandomFailed
                       // can call CreateRoom directly; with the state still Joining that call
                       // would be refused. The two failures below follow the same order.
                       if (_state == ClientState::Joining) {
                           _state = ClientState::ConnectedToMaster;
                           Notify([&e](RealtimeCallbacks& c) { c.OnJoinRandomFailed(e.code, e.message); });
                       }
                   },
                   [&](const CreateRoomFailedEvent& e) {
                       if (_state == ClientState::Joining) {
                           _state = ClientState::ConnectedToMaster;
                           Notify([&e](RealtimeCallbacks& c) { c.OnCreateRoomFailed(e.code, e.message); });
                       }
                   },
                   [&](const JoinRoomFailedEvent& e) {
                       if (_state == ClientState::Joining) {
                           _state = ClientState::ConnectedToMaster;
                           Notify([&e](RealtimeCallbacks& c) { c.OnJoinRoomFailed(e.code, e.message); });
                       }
                   },
                   [&](RoomJoinedEvent& e) { HandleRoomJoined(e); },
                   [&](const LeftRoomEvent&) { HandleLeftRoom(); },
                   [&](PlayerEnteredEvent& e) { HandlePlayerEntered(e); },
                   [&](const PlayerLeftEvent& e) { HandlePlayerLeft(e); },
                   [&](const PlayerPropertiesChangedEvent& e) { HandlePlayerProperties(e); },
                   [&](const RoomPropertiesChangedEvent& e) { HandleRoomProperties(e); },
                   [&](const RoomMessageEvent& e) {
                       // Nothing of a room reaches a client that is leaving it or not yet in it.
                       if (InRoom()) {
                           HandleRoomMessage(e.envelope);
                       }
                   },
                   [&](const LevelChangedEvent& e) { HandleLevelChanged(e); },
               },
               event);
}

void RealtimeClient::HandleConnected() {
    if (_state != ClientState::Connecting) {
        return;
    }
    // Set before both callbacks, so that either may start matchmaking.
    _state = ClientState::ConnectedToMaster;
    Notify([](RealtimeCallbacks& c) { c.OnConnected(); });
    Notify([](RealtimeCallbacks& c) { c.OnConnectedToMaster(); });
}

void RealtimeClient::HandleDisconnected(DisconnectCause cause) {
    // Read before ClearRoom empties it, and taken from the room itself because the state is
    // already Disconnecting when this client asked to go.
    const bool wasInRoom = _room.has_value();
    ClearRoom();
    _state = ClientState::Disconnected;
    _inLobby = false;
    if (wasInRoom) {
        Notify([](RealtimeCallbacks& c) { c.OnLeftRoom(); });
    }
    Notify([cause](RealtimeCallbacks& c) { c.OnDisconnected(cause); });
}

void RealtimeClient::HandleRoomJoined(RoomJoinedEvent& event) {
    // An answer that comes after the client has begun to disconnect must not put it into a room.
    if (_state != ClientState::Joining) {
        return;
    }
    _room = std::move(event.room);
    _localActor = event.localActorNumber;
    // Sets this room apart from earlier ones. Views that survive from a previous room keep the old
    // number, so they answer that they are not this client's and have no owner.
    ++_roomGeneration;
    _state = ClientState::Joined;
    _inLobby = false;
    // Makes the next transform update send every pose this client controls, without waiting for
    // the interval or comparing with earlier poses.
    _sendAllTransforms = true;
    if (event.created) {
        Notify([](RealtimeCallbacks& c) { c.OnCreatedRoom(); });
    }
    // A callback may leave the room again, which is why InRoom is tested anew before the scene is
    // followed.
    Notify([](RealtimeCallbacks& c) { c.OnJoinedRoom(); });

    // A joiner follows the master into the scene it loaded for the room; what the room replays (its
    // buffered objects) waits until that scene has woken.
    if (_automaticallySyncScene && InRoom() && !_room->levelName.empty() &&
        _room->levelName != SceneManager::GetActiveScene().Name()) {
        // A refused scene does not end the join: the client stays in the room, in the scene it
        // already has.
        if (!IsAllowedRoomScene(_room->levelName)) {
            Log::Error("[RealtimeClient] The room's scene {0} refused: not a scene of the room",
                       _room->levelName);
            return;
        }
        BeginLevelLoad(_room->levelName);
    }
}

void RealtimeClient::HandleLeftRoom() {
    // Tests the room and not the state, so that a second event, or one that follows a disconnect,
    // causes no second OnLeftRoom.
    if (!_room) {
        return;
    }
    ClearRoom();
    // When a disconnect is already under way the state stays Disconnecting, and
    // OnConnectedToMaster is not announced below.
    if (_state == ClientState::Leaving) {
        _state = ClientState::ConnectedToMaster;
    }
    Notify([](RealtimeCallbacks& c) { c.OnLeftRoom(); });
    // Tested after OnLeftRoom because a callback there may already have begun to join another room
    // or to disconnect.
    if (_state == ClientState::ConnectedToMaster) {
        Notify([](RealtimeCallbacks& c) { c.OnConnectedToMaster(); });
    }
}

// Shared by leaving and disconnecting. It forgets the room and its networked objects but does not
// destroy the objects themselves.
void RealtimeClient::ClearRoom() {
    if (_room) {
        // The local player's properties go on with it (a team code, for one, until it leaves its team).
        if (const PlayerSnapshot* own = FindPlayer(_localActor)) {
            _localProperties = own->properties;
        }
    }
    _room.reset();
    // Reset only after the lookup above, which needs the number to find the local player's entry.
    _localActor = -1;
    // Poses are kept by view id. A leftover entry could make an object of the next room with the
    // same id look unchanged, and its first pose would not be sent.
    _lastSentPose.clear();
    // Objects of the room left behind (until their scene goes) drop out of the registry: the next room
    // may hand out the same view ids.
    _views.clear();
    _instantiations.clear();
}

void RealtimeClient::HandlePlayerEntered(PlayerEnteredEvent& event) {
    if (!InRoom()) {
        return;
    }
    // Read first, because the snapshot is moved from in both branches below.
    const int actor = event.player.actorNumber;
    if (PlayerSnapshot* known = FindPlayer(actor)) {
        // An inactive player came back: same place, same objects; it drives them again.
        *known = std::move(event.player);
        // Ownership never changed while the player was away; only control had passed to the
        // master, so it is handed back by owner number.
        for (const auto& [id, ref] : _views) {
            if (NetworkView* view = ref.Get(); view != nullptr && view->_ownerActor == actor) {
                view->_controllerActor = actor;
            }
        }
        const Player player = *GetPlayer(actor);
        Notify([&player](RealtimeCallbacks& c) { c.OnPlayerEnteredRoom(player); });
        return;
    }
    // Finds the place that keeps the list in actor order: with 1, 2 and 5 present, actor 3 goes in
    // before 5.
    const auto at = std::lower_bound(_room->players.begin(), _room->players.end(), actor,
                                     [](const PlayerSnapshot& p, int a) { return p.actorNumber < a; });
    _room->players.insert(at, std::move(event.player));
    // The newcomer sees where everything is, not only what moves from now on.
    _sendAllTransforms = true;
    const Player player = *GetPlayer(actor);
    Notify([&player](RealtimeCallbacks& c) { c.OnPlayerEnteredRoom(player); });
}

void RealtimeClient::HandlePlayerLeft(const PlayerLeftEvent& event) {
    if (!InRoom()) {
        return;
    }
    const PlayerSnapshot* leaver = FindPlayer(event.actorNumber);
    if (leaver == nullptr) {
        return;
    }
    // A copy, because erasing the entry from the list below would leave `leaver` dangling while
    // the callbacks still need the player.
    PlayerSnapshot left = *leaver;
    left.isInactive = event.becameInactive;
    const Player player = ToPlayer(left);
    if (event.becameInactive) {
        FindPlayer(event.actorNumber)->isInactive = true;
    } else {
        std::erase_if(_room->players,
                      [&event](const PlayerSnapshot& p) { return p.actorNumber == event.actorNumber; });
    }
    // Compared before the new number overwrites the old one. The number is stored before the first
    // callback, so IsMasterClient() already gives the new answer in OnPlayerLeftRoom.
    const bool masterChanged = _room->masterActorNumber != event.masterActorNumber;
    _room->masterActorNumber = event.masterActorNumber;

    Notify([&player](RealtimeCallbacks& c) { c.OnPlayerLeftRoom(player); });
    // OnPlayerLeftRoom may have made this client leave, and there is then no master to announce.
    // The same test guards the transfer of control below.
    if (masterChanged && InRoom()) {
        if (const std::optional<Player> master = MasterClient()) {
            Notify([&master](RealtimeCallbacks& c) { c.OnMasterClientSwitched(*master); });
        }
    }
    if (InRoom()) {
        TransferControlFrom(player);
    }
}

// Works in two passes: first every affected view gets its new controller, then the callbacks run.
// A callback thus sees all the views already moved, and it may create or destroy objects without
// disturbing the walk over the registry.
void RealtimeClient::TransferControlFrom(const Player& leaver) {
    std::vector<std::pair<int, Ref<NetworkView>>> moved;
    for (const auto& [id, ref] : _views) {
        NetworkView* view = ref.Get();
        // Views the room is taking away with their owner need no new controller.
        if (view != nullptr && view->_controllerActor == leaver.ActorNumber() &&
            !view->GetGameObject().IsDestroyPending()) {
            // Only the controller changes. If actor 2 leaves while actor 1 is master, view 200001
            // keeps owner 2 and gets controller 1.
            view->_controllerActor = _room->masterActorNumber;
            moved.emplace_back(id, ref);
        }
    }
    // Fixes the callback order by view id, whatever order the registry gives its entries in.
    std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, ref] : moved) {
        // Resolved again, since an earlier callback in this loop may have destroyed the view.
        if (NetworkView* view = ref.Get()) {
            Notify([view, &leaver](RealtimeCallbacks& c) { c.OnOwnershipTransferred(*view, leaver); });
        }
    }
}

// Matters for objects the room replays to a late joiner. If owner 2 has left or is inactive and
// the master is actor 1, the new copy is controlled by 1 from the start; for an active owner the
// answer is the owner itself.
int RealtimeClient::ControllerFor(int owner) const {
    const PlayerSnapshot* player = FindPlayer(owner);
    if (_room && (player == nullptr || player->isInactive)) {
        return _room->masterActorNumber;
    }
    return owner;
}

void RealtimeClient::HandlePlayerProperties(const PlayerPropertiesChangedEvent& event) {
    if (!InRoom()) {
        return;
    }
    PlayerSnapshot* target = FindPlayer(event.actorNumber);
    if (target == nullptr) {
        return;
    }
    const int sender = event.senderActorNumber;
    // The sender is judged by the master this client knows at this moment. A refused change is
    // dropped whole: neither the properties nor the nick name in the event are applied.
    if (!MayWritePlayerProperties(sender, event.actorNumber, IsMasterActor(sender), event.changes)) {
        Log::Warning("[RealtimeClient] Actor {0} may not write those properties of actor {1}; ignored",
                     sender, event.actorNumber);
        return;
    }
    MergeProperties(target->properties, event.changes);
    if (event.nickName) {
        target->nickName = *event.nickName;
    }
    const Player player = ToPlayer(*target);
    // Callbacks get the player after the merge together with the raw changes, where a null value
    // stands for a key that was removed.
    Notify([&player, &event](RealtimeCallbacks& c) { c.OnPlayerPropertiesUpdate(player, event.changes); });
}

void RealtimeClient::HandleRoomProperties(const RoomPropertiesChangedEvent& event) {
    if (!InRoom()) {
        return;
    }
    // An event carries only what changed; an absent flag keeps its present value.
    _room->isVisible = event.isVisible.value_or(_room->isVisible);
    _room->isOpen = event.isOpen.value_or(_room->isOpen);
    MergeProperties(_room->customProperties, event.changes);
    Notify([&event](RealtimeCallbacks& c) { c.OnRoomPropertiesUpdate(event.changes); });
}

void RealtimeClient::HandleLevelChanged(const LevelChangedEvent& event) {
    if (!InRoom()) {
        return;
    }
    if (!IsAllowedRoomScene(event.levelName)) {
        Log::Error("[RealtimeClient] Room-wide load of {0} from the master refused: not a scene of the room",
                   event.levelName);
        return;
    }
    // Kept even when this client does not follow the master's scenes, so the room's record stays
    // current.
    _room->levelName = event.levelName;
    if (_automaticallySyncScene) {
        BeginLevelLoad(event.levelName);
    }
}

// ---- room messages -----------------------------------------------------------------------------------

void RealtimeClient::HandleRoomMessage(const RoomEnvelope& envelope) {
    const int sender = envelope.sender;
    std::visit(Overloaded{
                   [&](const RemoteCallMessage& m) { ReceiveRemoteCall(sender, m); },
                   [&](const InstantiateMessage& m) { ReceiveInstantiate(sender, m); },
                   [&](const DestroyMessage& m) { ReceiveDestroy(sender, m); },
                   [&](const TransformSyncMessage& m) { ReceiveTransforms(sender, m); },
               },
               envelope.message);
}

void RealtimeClient::ReceiveRemoteCall(int sender, const RemoteCallMessage& message) {
    NetworkView* view = FindView(message.viewId);
    // FindView also answers null for an object waiting to be destroyed, so a call that arrives
    // after its object's end is dropped here.
    if (view == nullptr) {
        Log::Warning("[RealtimeClient] Remote call {0} from actor {1} for unknown view {2} dropped",
                     message.method, sender, message.viewId);
        return;
    }
    view->Invoke(RemoteCall{sender, message.viewId, message.method, message.args});
}

void RealtimeClient::ReceiveInstantiate(int sender, const InstantiateMessage& message) {
    if (!IsAllowedNetworkTemplate(message.templatePath)) {
        Log::Error("[RealtimeClient] Instantiation of {0} from actor {1} refused: not a network template",
                   message.templatePath, sender);
        return;
    }
    // The whole range is checked before anything is built, so a refused message leaves no
    // half-registered object. For first id 200005 and three views, the ids 200005, 200006 and
    // 200007 must all be free.
    for (int id = message.firstViewId; id < message.firstViewId + message.viewCount; ++id) {
        if (FindView(id) != nullptr) {
            Log::Error("[RealtimeClient] Instantiation of {0} from actor {1} reuses view id {2}; dropped",
                       message.templatePath, sender, id);
            return;
        }
    }
    // No step before waking is passed: the object came from the network and must not be announced
    // again.
    BuildNetworkObject(message.templatePath, message.position, message.rotation, sender, message.firstViewId,
                       message.viewCount, nullptr);
}

void RealtimeClient::ReceiveDestroy(int sender, const DestroyMessage& message) {
    NetworkView* view = FindView(message.viewId);
    if (view == nullptr) {
        return;  // already gone here (a scene load took it, say)
    }
    const int owner = view->OwnerActorNumber();
    const PlayerSnapshot* ownerPlayer = FindPlayer(owner);
    // An inactive owner counts as gone here, so the master may clear away its objects while its
    // place in the room is kept.
    const bool ownerLeft = ownerPlayer == nullptr || ownerPlayer->isInactive;
    if (sender != owner && !(ownerLeft && IsMasterActor(sender))) {
        Log::Warning("[RealtimeClient] Actor {0} may not destroy view {1} of actor {2}; ignored", sender,
                     message.viewId, owner);
        return;
    }
    // The message may name any view of the object; the id stored in the view leads to the root,
    // and the whole object goes.
    DestroyInstantiation(view->_instantiationId);
}

void RealtimeClient::ReceiveTransforms(int sender, const TransformSyncMessage& message) {
    // Each state is judged alone, so one that is skipped does not cost the others in the same
    // message.
    for (const TransformState& state : message.states) {
        NetworkView* view = FindView(state.viewId);
        // Only the controller moves an object; its own copy is never overwritten.
        if (view == nullptr || view->ControllerActorNumber() != sender || view->IsMine()) {
            continue;
        }
        view->GetTransform().SetPositionAndRotation(state.position, state.rotation);
    }
}

// ---- networked objects -------------------------------------------------------------------------------

GameObject* RealtimeClient::Instantiate(std::string_view templatePath, Vector3 position,
                                        Quaternion rotation) {
    if (!InRoom()) {
        Log::Error("[RealtimeClient] Instantiate({0}) outside a room", templatePath);
        return nullptr;
    }
    // Each actor has its own block of ids. For actor 3 with the sequence at 5 the first id is
    // 300005, and no other actor's block reaches into that range.
    const int firstViewId = _localActor * ViewIdsPerActor + _nextViewSequence;
    const std::string path(templatePath);
    // The count -1 turns off the comparison with a sender's count: on the creating client the
    // number of views is known only once the template has been built.
    return BuildNetworkObject(path, position, rotation, _localActor, firstViewId, -1, [&](int viewCount) {
        // Without a view there is no id by which other clients could address the object, so
        // nothing is sent.
        if (viewCount == 0) {
            Log::Error("[RealtimeClient] Template {0} has no NetworkView; it exists on this client only",
                       path);
            return;
        }
        // Moves on by as many ids as the object took: from 5, an object with two views leaves the
        // sequence at 7.
        _nextViewSequence += viewCount;
        if (_nextViewSequence >= ViewIdsPerActor) {
            Log::Error("[RealtimeClient] Actor {0} has used up its view ids", _localActor);
        }
        // Sent before the object wakes, so that any call its components make while waking follows it.
        Send(SendRoomMessageOperation{
            RpcTarget::Others,
            RoomEnvelope{0, InstantiateMessage{path, position, rotation, firstViewId, viewCount}}});
    });
}

// Builds the object for both the creating client and the receivers. Ids, owner and controller are
// set in the step that runs before the object wakes, so its components can already use their view
// then; `beforeWake` runs last in that step and may be empty.
GameObject* RealtimeClient::BuildNetworkObject(const std::string& templatePath, Vector3 position,
                                               Quaternion rotation, int owner, int firstViewId,
                                               int expectedViews,
                                               const std::function<void(int viewCount)>& beforeWake) {
    const Template* source = Resources::FindTemplate(templatePath);
    if (source == nullptr) {
        Log::Error("[RealtimeClient] No template {0} to instantiate for actor {1}", templatePath, owner);
        return nullptr;
    }
    GameObject& object = Runtime::Current().InstantiateTemplate(
        *source, Pose{position, rotation}, nullptr, [&](GameObject& root) {
            // Ids follow the position in this list, so every client must find the views in the
            // same order for an id to mean the same view everywhere.
            const std::vector<NetworkView*> views = root.GetComponentsInChildren<NetworkView>(true);
            const int count = static_cast<int>(views.size());
            if (expectedViews >= 0 && count != expectedViews) {
                Log::Error("[RealtimeClient] Template {0} has {1} network views here, the sender's had {2}",
                           templatePath, count, expectedViews);
            }
            for (int i = 0; i < count; ++i) {
                NetworkView& view = *views[static_cast<std::size_t>(i)];
                // Ids run on from the first: three views starting at 200010 get 200010, 200011 and
                // 200012. All three share 200010 as their instantiation id, the key under which
                // the root is stored.
                view._viewId = firstViewId + i;
                view._ownerActor = owner;
                view._controllerActor = ControllerFor(owner);
                view._instantiationId = firstViewId;
                view._roomGeneration = _roomGeneration;
                _views[view._viewId] = Ref<NetworkView>(view);
            }
            // An object without views is built all the same but stays out of the registry.
            if (count > 0) {
                _instantiations[firstViewId] = Ref<GameObject>(root);
            }
            if (beforeWake) {
                beforeWake(count);
            }
        });
    return &object;
}

bool RealtimeClient::Destroy(GameObject& object) {
    auto* view = object.GetComponent<NetworkView>();
    // Outside a room, or for an object that is not networked, there is nobody to tell and the
    // object is destroyed locally.
    if (!InRoom() || view == nullptr || !view->IsNetworked()) {
        Objects::Destroy(object);
        return true;
    }
    const bool ownerLeft = FindPlayer(view->OwnerActorNumber()) == nullptr;
    if (!view->IsMine() && !(ownerLeft && IsMasterClient())) {
        Log::Error("[RealtimeClient] Destroy({0}): view {1} belongs to actor {2}", object.Name(),
                   view->ViewId(), view->OwnerActorNumber());
        return false;
    }
    // Copied before the views are taken out of the registry. It is also the id of the object's
    // first view, which is why receivers can look it up like any view id.
    const int instantiationId = view->_instantiationId;
    Send(SendRoomMessageOperation{RpcTarget::Others, RoomEnvelope{0, DestroyMessage{instantiationId}}});
    DestroyInstantiation(instantiationId);
    return true;
}

void RealtimeClient::DestroyInstantiation(int instantiationId) {
    const auto it = _instantiations.find(instantiationId);
    if (it == _instantiations.end()) {
        return;
    }
    // The root may be gone already, for example with its scene; the entry is removed in either
    // case.
    if (GameObject* root = it->second.Get()) {
        // The views leave the registry here and do not wait for their own OnDestroy, so messages
        // that arrive in the meantime no longer find them.
        for (NetworkView* view : root->GetComponentsInChildren<NetworkView>(true)) {
            _views.erase(view->_viewId);
        }
        Objects::Destroy(*root);
    }
    _instantiations.erase(it);
}

// An object waiting to be destroyed counts as gone although its entry may still exist, so callers
// need not test for it.
NetworkView* RealtimeClient::FindView(int viewId) const {
    const auto it = _views.find(viewId);
    if (it == _views.end()) {
        return nullptr;
    }
    NetworkView* view = it->second.Get();
    return view != nullptr && !view->GetGameObject().IsDestroyPending() ? view : nullptr;
}

void RealtimeClient::ForgetView(const NetworkView& view) {
    const auto it = _views.find(view.ViewId());
    // The id may by now belong to a view of another room, so the entry goes only if it points to
    // this very view or to nothing.
    if (it != _views.end() && (it->second.Get() == &view || !it->second)) {
        _views.erase(it);
    }
    _lastSentPose.erase(view.ViewId());
    // The root's view going means the object is no longer networked (or is going altogether).
    if (view.ViewId() == view._instantiationId) {
        _instantiations.erase(view._instantiationId);
    }
}

// The result true means that the call was handed to the transport, not that a receiver has run it.
// Nothing is invoked locally here; for targets that include the sender, its own copy comes back as
// a room message.
bool RealtimeClient::SendRemoteCall(const NetworkView& view, std::string_view method, RpcTarget target,
                                    std::vector<Value> args) {
    if (!InRoom()) {
        Log::Warning("[RealtimeClient] Remote call {0} outside a room dropped", method);
        return false;
    }
    if (!view.IsNetworked()) {
        Log::Warning("[RealtimeClient] Remote call {0} through a view that is not networked dropped", method);
        return false;
    }
    Send(SendRoomMessageOperation{
        target, RoomEnvelope{0, RemoteCallMessage{view.ViewId(), std::string(method), std::move(args)}}});
    return true;
}

void RealtimeClient::SendTransformUpdates() {
    // While the queue is held the request to send all poses stays set, and it is met by the first
    // update after the hold.
    if (!InRoom() || IsMessageQueueHeld()) {
        return;
    }
    const double now = Runtime::Current().Now();
    // A negative time means that nothing has been sent yet. The tiny slack absorbs rounding: with
    // an interval of 0.1, an elapsed time of 0.09999999999 still counts as due and is not put off
    // for another frame.
    if (!_sendAllTransforms && _lastTransformSend >= 0.0 &&
        now - _lastTransformSend < _serializationInterval - 1e-9) {
        return;
    }
    // The interval starts again even when no pose turns out to have changed.
    _lastTransformSend = now;
    TransformSyncMessage message;
    for (const auto& [id, ref] : _views) {
        NetworkView* view = ref.Get();
        if (view == nullptr || !view->synchronizeTransform || !view->IsMine() ||
            !view->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        const Transform& transform = view->GetTransform();
        const Vector3 position = transform.Position();
        const Quaternion rotation = transform.Rotation();
        const auto last = _lastSentPose.find(id);
        // Compares with the pose last sent, not with the last frame's, so slow drift adds up. At
        // 0.00004 per update the second step totals 0.00008 and is held back; the third reaches
        // 0.00012, passes the limit and is sent.
        if (!_sendAllTransforms && last != _lastSentPose.end() &&
            !PoseChanged(last->second, position, rotation)) {
            continue;
        }
        _lastSentPose[id] = {position, rotation};
        message.states.push_back({id, position, rotation});
    }
    // Cleared only after the loop, where every view still had to see it.
    _sendAllTransforms = false;
    if (message.states.empty()) {
        return;
    }
    // A stable order keeps the stream repeatable from run to run.
    std::sort(message.states.begin(), message.states.end(),
              [](const TransformState& a, const TransformState& b) { return a.viewId < b.viewId; });
    Send(SendRoomMessageOperation{RpcTarget::Others, RoomEnvelope{0, std::move(message)}});
}

// ---- room-wide scene ---------------------------------------------------------------------------------

void RealtimeClient::LoadLevel(std::string_view sceneName) {
    const std::string name(sceneName);
    if (!SceneRegistry::Has(name)) {
        Log::Error("[RealtimeClient] LoadLevel({0}): no such scene", name);
        return;
    }
    // Only a master that has scene following switched on takes the room along; for anyone else
    // this is a purely local load.
    if (InRoom() && IsMasterClient() && _automaticallySyncScene) {
        _room->levelName = name;
        Send(LoadLevelOperation{name});
    }
    BeginLevelLoad(name);
}

void RealtimeClient::BeginLevelLoad(const std::string& sceneName) {
    if (!SceneRegistry::Has(sceneName)) {
        Log::Error("[RealtimeClient] The room's scene {0} is not in this build; not loaded", sceneName);
        return;
    }
    std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync(sceneName);
    // Stored before the completion handler is registered, because the handler compares its own
    // operation with this member.
    _levelLoad = operation;
    std::weak_ptr<int> alive = _aliveToken;
    // The handler keeps a plain pointer and only compares it. Capturing the shared pointer would
    // make the operation own itself through its own handler.
    AsyncOperation* raw = operation.get();
    // Only the latest load releases the queue; an earlier one that completes first does not.
    operation->OnCompleted([this, alive, raw](AsyncOperation&) {
        if (alive.lock() && _levelLoad.get() == raw) {
            _levelLoad.reset();
        }
    });
}

// ---- helpers -----------------------------------------------------------------------------------------

const PlayerSnapshot* RealtimeClient::FindPlayer(int actorNumber) const {
    if (!_room) {
        return nullptr;
    }
    for (const PlayerSnapshot& player : _room->players) {
        if (player.actorNumber == actorNumber) {
            return &player;
        }
    }
    return nullptr;
}

PlayerSnapshot* RealtimeClient::FindPlayer(int actorNumber) {
    // Casting const away is allowed because this overload runs on a client that is itself not
    // const; the search is written once, in the const version.
    return const_cast<PlayerSnapshot*>(std::as_const(*this).FindPlayer(actorNumber));
}

Player RealtimeClient::ToPlayer(const PlayerSnapshot& snapshot) const {
    // Whether the player is local is worked out here from the actor number, as a snapshot does not
    // carry it.
    return Player(snapshot.actorNumber, snapshot.nickName, snapshot.properties,
                  snapshot.actorNumber == _localActor, snapshot.isInactive);
}

bool RealtimeClient::IsMasterActor(int actorNumber) const {
    return _room && _room->masterActorNumber == actorNumber;
}

}  // namespace engine::realtime
