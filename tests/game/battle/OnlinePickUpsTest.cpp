/*
 * Checks for four pick-up kinds that what the room's master places travels to the other clients.
 * In the first test this client is the master, and its outgoing instantiation messages are
 * searched for the template. In the second another player is the master, and the copy must turn up
 * here under the view id he was given. Both take the template path from PickablePoolSelector.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/realtime/Messages.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "game/battle/flow/PickableObject.h"
#include "game/battle/flow/PickablePoolSelector.h"
#include "tests/game/battle/RemoteCallsTestFixture.h"

namespace remote_calls_testing {
namespace {

using Script::Enums::PickableObjects;
using Script::Pools::PickablePoolSelector;

// The room's master places every pick-up of an online battle as a networked object; the other clients
// only ever see those copies, so each pick-up template must travel to them.
class OnlinePickUpsTest : public RemoteCallsTest, public ::testing::WithParamInterface<PickableObjects> {};

TEST_P(OnlinePickUpsTest, TheMastersPickUpReachesTheOtherClients) {
    Enter(/*localIsMaster=*/true);
    const std::string templatePath = PickablePoolSelector::GetPrefabName(GetParam());
    engine::GameObject* placed =
        Client().Instantiate(templatePath, {3.f, 0.f, 4.f}, engine::Quaternion::Identity());
    ASSERT_NE(placed, nullptr);
    Frames();

    int sent = 0;
    // Only messages with this template path are counted, so other objects made in the room do not
    // disturb the result.
    for (const auto& [made, target] : SentMessages<engine::realtime::InstantiateMessage>()) {
        if (made.templatePath == templatePath) {
            ++sent;
            // The pick-up needs a network view of its own; the second test finds the copy by the
            // id of such a view.
            EXPECT_GE(made.viewCount, 1) << templatePath;
        }
    }
    EXPECT_EQ(sent, 1) << templatePath << " is told to the room once";
}

TEST_P(OnlinePickUpsTest, AMastersPickUpArrivesHereAsATakeableCopy) {
    Enter(/*localIsMaster=*/false);
    const int viewId = owner->Instantiate(PickablePoolSelector::GetPrefabName(GetParam()), {3.f, 0.f, 4.f});
    // The master's message gets a frame to arrive before the view is looked up.
    Frames();
    engine::realtime::NetworkView* view = Client().FindView(viewId);
    ASSERT_NE(view, nullptr) << "the copy carries the master's view";
    const auto* pickable = view->GetGameObject().GetComponent<Script::Managers::PickableObject>();
    ASSERT_NE(pickable, nullptr);
    // The master passed only a path and a position, so the kind has to come from the template
    // itself.
    EXPECT_EQ(pickable->type, GetParam());
    EXPECT_TRUE(view->GetGameObject().ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OnlinePickUpsTest,
                         ::testing::Values(PickableObjects::Grenade, PickableObjects::Ammo,
                                           PickableObjects::FirstAid, PickableObjects::Flag),
                         [](const ::testing::TestParamInfo<PickableObjects>& info) {
                             // The returned text becomes part of the test's name, so it must be
                             // unique for each kind and hold only letters, digits or underscores.
                             return Script::Enums::ToString(info.param);
                         });

}  // namespace
}  // namespace remote_calls_testing
