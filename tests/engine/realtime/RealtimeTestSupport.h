#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeCallbacks.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/ScriptedPeer.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine::realtime::test {

// Lets a remote call carry an enum argument; SetTeam records it as its number, so B gives "SetTeam
// 2".
enum class TestTeam { None = 0, A = 1, B = 2 };

// Writes every callback into a journal with the client's state at that moment, so a test can pin both
// the order and what the game could read inside each callback.
class CallbackJournal : public Component, public RealtimeCallbacks {
  public:
    explicit CallbackJournal(std::vector<std::string>& journal) : _journal(journal) {}

    // Registers on waking, so callbacks from before the component was made are not in the journal.
    void Awake() override { RealtimeClient::Instance().AddCallbackTarget(*this, *this); }

    void OnConnected() override { Write("OnConnected"); }
    void OnConnectedToMaster() override { Write("OnConnectedToMaster"); }
    void OnDisconnected(DisconnectCause cause) override {
        Write(fmt::format("OnDisconnected {}", static_cast<int>(cause)));
    }
    void OnJoinedLobby() override { Write("OnJoinedLobby"); }
    void OnLeftLobby() override { Write("OnLeftLobby"); }
    void OnCreatedRoom() override { Write("OnCreatedRoom" + RoomState()); }
    // Only the code is written; leaving out the message keeps tests independent of its wording.
    void OnCreateRoomFailed(short code, const std::string&) override {
        Write(fmt::format("OnCreateRoomFailed {}", code));
    }
    void OnJoinedRoom() override { Write("OnJoinedRoom" + RoomState()); }
    void OnJoinRoomFailed(short code, const std::string&) override {
        Write(fmt::format("OnJoinRoomFailed {}", code));
    }
    void OnJoinRandomFailed(short code, const std::string&) override {
        Write(fmt::format("OnJoinRandomFailed {}", code));
    }
    void OnLeftRoom() override { Write("OnLeftRoom"); }
    void OnPlayerEnteredRoom(const Player& player) override {
        Write(fmt::format("OnPlayerEnteredRoom {} {}", player.ActorNumber(), player.NickName()));
    }
    // Adds the master as the client sees it at this moment, which lets tests pin that the new one
    // is already in place when the departure is reported.
    void OnPlayerLeftRoom(const Player& player) override {
        Write(fmt::format("OnPlayerLeftRoom {}{}", player.ActorNumber(), MasterState()));
    }
    void OnMasterClientSwitched(const Player& master) override {
        Write(fmt::format("OnMasterClientSwitched {}{}", master.ActorNumber(), MasterState()));
    }
    void OnPlayerPropertiesUpdate(const Player& player, const PlayerProperties& changed) override {
        Write(fmt::format("OnPlayerPropertiesUpdate {} ({} keys)", player.ActorNumber(), changed.size()));
    }
    void OnRoomPropertiesUpdate(const RoomProperties& changed) override {
        Write(fmt::format("OnRoomPropertiesUpdate ({} keys)", changed.size()));
    }
    // The new controller is read from the view itself, so the line also shows that control had
    // passed before the callback ran.
    void OnOwnershipTransferred(NetworkView& view, const Player& previous) override {
        Write(fmt::format("OnOwnershipTransferred {} from {} to {}", view.ViewId(), previous.ActorNumber(),
                          view.ControllerActorNumber()));
    }

  private:
    // Writes 0 when there is no master; actor numbers start at 1, so the two cannot be confused.
    // The leading space lets callers append the text directly.
    static std::string MasterState() {
        const RealtimeClient& client = RealtimeClient::Instance();
        return fmt::format(" master {}", client.MasterClient() ? client.MasterClient()->ActorNumber() : 0);
    }
    // Gives text such as " in Room actor 1 isMaster true", read from the client during the
    // callback and not from the callback's arguments.
    static std::string RoomState() {
        const RealtimeClient& client = RealtimeClient::Instance();
        return fmt::format(" in {} actor {} isMaster {}", client.RoomName(), client.LocalActorNumber(),
                           client.IsMasterClient());
    }
    void Write(std::string line) { _journal.push_back(std::move(line)); }

    // Belongs to the caller, so tests can clear and compare the lines without finding this
    // component.
    std::vector<std::string>& _journal;
};

// Records what a networked object could see of its identity while waking.
class IdentityProbe : public Component {
  public:
    // The value -1 means that Awake has not run, which tells a missing wake from an identity of 0.
    int viewIdInAwake = -1;
    int ownerInAwake = -1;
    bool mineInAwake = false;
    int awakeFrame = -1;

    // Needs a NetworkView on the same object. The values are copied here because the view may
    // change later, while tests ask what was known at waking.
    void Awake() override {
        const NetworkView* view = GetComponent<NetworkView>();
        viewIdInAwake = view->ViewId();
        ownerInAwake = view->OwnerActorNumber();
        mineInAwake = view->IsMine();
        awakeFrame = Runtime::Current().FrameCount();
    }
};

// The receiving side of remote calls, with the argument kinds the game's calls use.
class CallReceiver : public Component {
  public:
    // One line for each call in order of arrival, so tests can check order and repeats as well as
    // arguments.
    std::vector<std::string> received;

    // Registers by the name that callers send, so the texts must match theirs exactly. Needs a
    // NetworkView on the same object.
    void Awake() override {
        NetworkView& view = *GetComponent<NetworkView>();
        view.RegisterRpc("TakeDamage", *this, &CallReceiver::TakeDamage);
        view.RegisterRpc("OnStartFire", *this, &CallReceiver::OnStartFire);
        view.RegisterRpc("SetMagazineAmmo", *this, &CallReceiver::SetMagazineAmmo);
        view.RegisterRpc("SetTeam", *this, &CallReceiver::SetTeam);
        view.RegisterRpc("Aim", *this, &CallReceiver::Aim);
        // Takes the whole call instead of separate arguments, which is how a handler learns the
        // sender's actor number.
        view.RegisterRpc("Who", *this, [this](const RemoteCall& call) {
            received.push_back(fmt::format("Who from {}", call.sender));
        });
    }

    void TakeDamage(int damage, Vector3 hitPoint, bool isCritical, int attackerViewId) {
        received.push_back(fmt::format("TakeDamage {} ({}, {}, {}) {} {}", damage, hitPoint.x, hitPoint.y,
                                       hitPoint.z, isCritical, attackerViewId));
    }
    void OnStartFire() { received.push_back("OnStartFire"); }
    void SetMagazineAmmo(int value) { received.push_back(fmt::format("SetMagazineAmmo {}", value)); }
    void SetTeam(TestTeam team) { received.push_back(fmt::format("SetTeam {}", static_cast<int>(team))); }
    void Aim(float amount) { received.push_back(fmt::format("Aim {}", amount)); }
};

// Scene objects that say when they woke, to tell a new scene's wake from what arrives after it.
class WakeMarker : public Component {
  public:
    // Static because scene builders take no arguments and so have no way to pass a vector in. A
    // test sets it to start recording; while it is null the markers stay silent.
    static inline std::vector<std::string>* journal = nullptr;
    void Awake() override {
        if (journal != nullptr) {
            journal->push_back("scene " + SceneManager::GetActiveScene().Name() + " woke");
        }
    }
};

// A runtime with the test templates and scenes registered, and the client and stand-in of this runtime.
class RealtimeTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the runtime already exists when the
    // templates and scenes are registered.
    RealtimeTest() {
        // The view comes first because the other two components look it up when they wake.
        Resources::RegisterTemplate("Soldier", [](GameObject& root) {
            root.AddComponent<NetworkView>().synchronizeTransform = true;
            root.AddComponent<IdentityProbe>();
            root.AddComponent<CallReceiver>();
        });
        // An object with two views, one on the root and one on a child, for tests where a single
        // instance needs more than one view id.
        Resources::RegisterTemplate("Crate", [](GameObject& root) {
            root.AddComponent<NetworkView>();
            GameObject& lid = GameObject::Create("Lid", &root.GetTransform());
            lid.AddComponent<NetworkView>();
        });
        SceneRegistry::Register("Hangar",
                                [] { GameObject::Create("HangarRoot").AddComponent<WakeMarker>(); });
        SceneRegistry::Register("Map", [] { GameObject::Create("MapRoot").AddComponent<WakeMarker>(); });
        WakeMarker::journal = nullptr;
    }
    // The pointer is static and outlives the fixture; without the reset, the next test's markers
    // could write into a vector that is gone.
    ~RealtimeTest() override { WakeMarker::journal = nullptr; }

    RealtimeClient& Client() { return RealtimeClient::Instance(); }
    RealtimeStandIn& StandIn() { return RealtimeStandIn::Current(); }

    // A journal of callbacks that lives with the scene it was made in.
    void ListenToCallbacks() { GameObject::Create("Journal").AddComponent<CallbackJournal>(journal); }

    // The nickname is set before connecting. A failed ASSERT returns from this helper alone: the
    // test is marked as failed, but its caller goes on.
    void ConnectClient(std::string nickName = "Local") {
        Client().SetNickName(std::move(nickName));
        ASSERT_TRUE(Client().ConnectUsingSettings());
        runtime.StepFrames(1);
        ASSERT_TRUE(Client().IsConnectedAndReady());
    }

    // Connects and joins the room `peer` is in; the peer stays its master.
    void JoinPeersRoom(ScriptedPeer& peer) {
        // The peer must already be in a room, because its room name is what the client joins.
        ConnectClient();
        ASSERT_TRUE(Client().JoinRoom(peer.RoomName()));
        runtime.StepFrames(1);
        ASSERT_TRUE(Client().InRoom());
    }

    // Connects, creates a room and becomes its master.
    void CreateRoom(std::string name = "Room", RoomOptions options = {}) {
        ConnectClient();
        ASSERT_TRUE(Client().CreateRoom(name, options));
        // The request is only accepted above; this frame brings the answer, so the client is in
        // the room after it and not before.
        runtime.StepFrames(1);
        ASSERT_TRUE(Client().InRoom());
    }

    testing::SteppedRuntime runtime;
    // Stays empty until ListenToCallbacks is called. Tests clear it after the setup to compare
    // only what follows.
    std::vector<std::string> journal;
};

}  // namespace engine::realtime::test
