#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RemoteCall.h"

namespace Script::NetworkPlayer {

// Who may make which remote call on a character. The sender of a call is the room service's stamp (the
// relay overwrites whatever a client wrote there), so it is the one thing a receiver can trust; nothing a
// call says about itself is. A refused call changes nothing and logs one warning.
//
// - State calls on a character ("SetMagazineAmmo", "OnReloading", the firing, grenade, jump and healing
//   calls, the configuration message) come only from the client that drives its view: the owner, or
//   the master once the owner left.
// - A bullet's "TakeDamage" comes only from the client that drives the attacker's view; an explosion's
//   only from the room's current master.
// - Damage lies between 0 and the most any catalogue weapon or grenade can deal in one hit.
class RemoteCallGuard {
  public:
    // The most one hit may carry before the receiver's critical multiplier: the largest of every
    // catalogue weapon's shot, every catalogue grenade and the centre of an explosion.
    static int MaxDamage();

    // The call came from the client that drives `view`.
    static bool IsFromController(const engine::realtime::RemoteCall& call,
                                 const engine::realtime::NetworkView& view);

    // A "TakeDamage" on the character of `target` may be applied.
    static bool AcceptsDamage(const engine::realtime::RemoteCall& call,
                              const engine::realtime::NetworkView& target, int damageValue,
                              engine::Vector3 hitPoint, bool isExplosion, int attackerViewId);

    // Makes `handler` on `component` the receiver of the calls named `method` on `view` that come from
    // the view's controller and carry exactly the handler's argument kinds; others are dropped, logged.
    template <typename C, typename... Params>
    static void RegisterFromController(engine::realtime::NetworkView& view, std::string method, C& component,
                                       void (C::*handler)(Params...)) {
        const engine::Ref<C> target(component);
        const engine::Ref<engine::realtime::NetworkView> channel(view);
        view.RegisterRpc(
            std::move(method), component,
            [target, channel, handler](const engine::realtime::RemoteCall& call) {
                C* receiver = target.Get();
                const engine::realtime::NetworkView* receivingView = channel.Get();
                if (receiver == nullptr || receivingView == nullptr ||
                    !IsFromController(call, *receivingView)) {
                    return;
                }
                auto arguments = engine::realtime::NetworkView::ReadArguments<std::decay_t<Params>...>(call);
                if (!arguments) {
                    return;
                }
                std::apply([receiver, handler](auto&... values) { (receiver->*handler)(values...); },
                           *arguments);
            });
    }
};

}  // namespace Script::NetworkPlayer
