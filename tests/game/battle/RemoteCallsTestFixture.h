#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/ScriptedPeer.h"
#include "engine/testing/LogCapture.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/BattlePlayer.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "tests/game/battle/CombatTestFixture.h"

namespace remote_calls_testing {

using engine::realtime::RpcTarget;
using engine::realtime::ScriptedPeer;
using engine::realtime::Value;
using Script::Enums::Team;

inline constexpr int Kar98kId = 4;
inline constexpr int Kar98kDamage = 282;  // at level 1

// The configuration message a soldier's owner sends: the Kar98k at level 1, one of two kits, two of three
// grenades, and the given team, health, armour and slot.
inline std::vector<Value> ConfigArgs(Team team, int health = 1000, int armor = 0, int slot = 3) {
    return {4, 1, 4, 5, 1, 2, 2, 3, Kar98kId, 1, health, Value(team), armor, true, slot};
}

// This client and two scripted peers in the room "Battle": `owner`, whose soldiers are copies here, and
// `stranger`, a third player who owns nothing here. The local player's side is A, the peers' B.
class RemoteCallsTest : public combat_testing::CombatTest {
  protected:
    static engine::realtime::RealtimeClient& Client() { return engine::realtime::RealtimeClient::Instance(); }

    // `localIsMaster` picks who made the room.
    void Enter(bool localIsMaster) {
        ASSERT_TRUE(Client().ConnectUsingSettings());
        Frames();
        owner = &engine::realtime::RealtimeStandIn::Current().AddPeer("Owner");
        stranger = &engine::realtime::RealtimeStandIn::Current().AddPeer("Stranger");
        if (localIsMaster) {
            ASSERT_TRUE(Client().CreateRoom("Battle", {}));
            Frames();
            ASSERT_TRUE(owner->JoinRoom("Battle"));
        } else {
            ASSERT_TRUE(owner->CreateRoom("Battle", {}));
            Frames();
            ASSERT_TRUE(Client().JoinRoom("Battle"));
        }
        ASSERT_TRUE(stranger->JoinRoom("Battle"));
        Frames();
        ASSERT_EQ(Client().IsMasterClient(), localIsMaster);
    }

    // A soldier of `from` facing -z at `position`, installed here by its owner's configuration message
    // and started, so that every receiver of its copy is in place.
    engine::GameObject& Copy(ScriptedPeer& from, engine::Vector3 position, Team team = Team::B) {
        const int viewId = from.Instantiate(Script::Content::AiPlayerTemplate, position,
                                            engine::Quaternion::Euler(0.f, 180.f, 0.f));
        Frames();
        from.Rpc(viewId, "SetConfigFromNetwork", RpcTarget::Others, ConfigArgs(team));
        Frames();
        engine::realtime::NetworkView* view = Client().FindView(viewId);
        EXPECT_NE(view, nullptr);
        engine::GameObject& copy = view->GetGameObject();
        EXPECT_TRUE(copy.GetComponent<Script::CharacterView::CharacterViewInstaller>()->IsInstalled());
        copy.GetComponent<engine::AudioSource>()->SetClip(engine::AudioClip::Make("Hit", 0.2f));
        return copy;
    }

    // The client's own soldier in slot `slot` facing +z at `position`, installed from a loadout as the
    // spawner does (1000 health, no armour, the Kar98k without critical hits).
    engine::GameObject& Own(engine::Vector3 position, int slot = 0, Team team = Team::A) {
        engine::GameObject* own = Client().Instantiate(Script::Content::MainPlayerTemplate, position,
                                                       engine::Quaternion::Identity());
        EXPECT_NE(own, nullptr);
        Hub(*own).team = team;
        Hub(*own).Id = slot;
        const Script::Data::BattlePlayer loadout(slot, {4, 1, 4, 5}, 1, 0, Kar98kId, 1, 1, 2, 2, 3, 1000, 0,
                                                 false);
        own->GetComponent<Script::CharacterView::CharacterViewInstaller>()->SetConfigAndInstall(loadout,
                                                                                                false);
        Weapon(*own).SetCriticalChance(0);
        own->GetComponent<engine::AudioSource>()->SetClip(engine::AudioClip::Make("Hit", 0.2f));
        return *own;
    }

    static Script::Characters::CharacterWeapon& Weapon(engine::GameObject& soldier) {
        return *Hub(soldier).weapons->ActiveWeapon;
    }
    static Script::Characters::CharacterHealth& Health(engine::GameObject& soldier) {
        return *soldier.GetComponent<Script::Characters::CharacterHealth>();
    }
    static int ViewIdOf(engine::GameObject& soldier) { return Hub(soldier).networkView->ViewId(); }

    // Every message of type M this client sent to the room, in order, with whom it went to.
    template <class M>
    static std::vector<std::pair<M, RpcTarget>> SentMessages() {
        std::vector<std::pair<M, RpcTarget>> messages;
        for (const auto& operation : engine::realtime::RealtimeStandIn::Current().ClientOperations()) {
            const auto* send = std::get_if<engine::realtime::SendRoomMessageOperation>(&operation);
            if (send == nullptr) {
                continue;
            }
            if (const auto* message = std::get_if<M>(&send->envelope.message); message != nullptr) {
                messages.emplace_back(*message, send->target);
            }
        }
        return messages;
    }

    // What this client sent of `method`, in order.
    static std::vector<engine::realtime::RemoteCallMessage> Sent(const char* method) {
        std::vector<engine::realtime::RemoteCallMessage> calls;
        for (const auto& [call, target] : SentMessages<engine::realtime::RemoteCallMessage>()) {
            if (call.method == method) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // The warnings of the remote-call rules since the last Clear.
    int Refusals() const { return log.CountContaining("[RemoteCallGuard]"); }

    soldier_testing::ScopedBattle battle{Script::Enums::MatchMode::TeamMatch, Team::A};
    ScriptedPeer* owner = nullptr;
    ScriptedPeer* stranger = nullptr;
    engine::testing::LogCapture log;
};

}  // namespace remote_calls_testing
