#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/realtime/Messages.h"
#include "engine/realtime/Player.h"
#include "engine/realtime/RemoteCall.h"

namespace engine::realtime {

// The network identity of an object made by RealtimeClient::Instantiate: its view id, its owner, and
// the channel of its remote calls. Id and owner are set while the object is built, before any of its
// components wakes, on the creating client and on every receiving one alike.
//
// A view that was not instantiated over the network (a template spawned offline, a scene object) has
// id 0 and belongs to this client: IsMine() answers true and its owner counts as active.
class NetworkView : public Component {
  public:
    // Editor-set: the owner sends this object's position and rotation to the other clients, which
    // write them into their copies.
    bool synchronizeTransform = false;

    int ViewId() const { return _viewId; }
    bool IsNetworked() const { return _viewId != 0; }
    // 0 for a view that is not networked. The creator, for the object's whole life.
    int OwnerActorNumber() const { return _ownerActor; }
    // Who drives the object: the owner while it is active in the room, then the master client (a new
    // master takes over the departed master's bots). 0 for a view that is not networked.
    int ControllerActorNumber() const { return _controllerActor; }
    // The owner while it is in the room the view was made in.
    std::optional<Player> Owner() const;
    // This client controls the object (always true for a view that is not networked): its owner, or
    // the master once the owner left. Once the client has left the view's room, nobody does.
    bool IsMine() const;
    // The owner is still in the view's room and not inactive. Objects of a player who left stay when the
    // room keeps them.
    bool IsOwnerActive() const;

    // Sends a remote call through this view; arguments are ints, bools, floats, texts, vectors,
    // rotations or enumerations. Answers false (logged) when the view is not networked or the client
    // is not in a room.
    template <typename... Args>
    bool Rpc(std::string_view method, RpcTarget target, Args&&... args) {
        return RpcWithValues(method, target, std::vector<Value>{Value(std::forward<Args>(args))...});
    }
    bool RpcWithValues(std::string_view method, RpcTarget target, std::vector<Value> args);

    // Makes `handler` on `component` the receiver of calls named `method` that reach this view. The
    // arguments must match the handler's parameters in number and kind, or the call is dropped and
    // logged. The registration ends with the component.
    template <typename C, typename... Params>
    void RegisterRpc(std::string method, C& component, void (C::*handler)(Params...)) {
        Ref<C> target(component);
        RegisterRpc(method, component, [target, handler](const RemoteCall& call) {
            if (C* receiver = target.Get()) {
                InvokeTyped<C, std::decay_t<Params>...>(*receiver, handler, call,
                                                        std::index_sequence_for<Params...>{});
            }
        });
    }
    // The untyped form: the handler sees the whole call, its sender included.
    void RegisterRpc(std::string method, Component& component,
                     std::function<void(const RemoteCall&)> handler);
    void UnregisterRpc(std::string_view method);

    // Runs the receiver registered for the call's method; logged when there is none.
    void Invoke(const RemoteCall& call);

    // The call's arguments as exactly these kinds, in this order; empty (logged, the call is to be dropped)
    // when their number or a kind differs. For untyped receivers that check more than the kinds.
    template <typename... Args>
    static std::optional<std::tuple<Args...>> ReadArguments(const RemoteCall& call) {
        return ReadArgumentsAt<Args...>(call, std::index_sequence_for<Args...>{});
    }

    void OnDestroy() override;

  private:
    friend class RealtimeClient;

    struct Handler {
        std::string method;
        Ref<Component> owner;
        std::function<void(const RemoteCall&)> invoke;
    };

    template <typename C, typename... Args, typename Method, std::size_t... I>
    static void InvokeTyped(C& receiver, Method handler, const RemoteCall& call, std::index_sequence<I...>) {
        std::optional<std::tuple<Args...>> parsed = ReadArguments<Args...>(call);
        if (!parsed) {
            return;
        }
        (receiver.*handler)(std::get<I>(std::move(*parsed))...);
    }
    template <typename... Args, std::size_t... I>
    static std::optional<std::tuple<Args...>> ReadArgumentsAt(const RemoteCall& call,
                                                              std::index_sequence<I...>) {
        if (call.args.size() != sizeof...(Args)) {
            LogArgumentCountMismatch(call, sizeof...(Args));
            return std::nullopt;
        }
        std::tuple<std::optional<Args>...> parsed{call.args[I].template As<Args>()...};
        (void)parsed;  // no arguments at all
        if (!(std::get<I>(parsed).has_value() && ... && true)) {
            LogArgumentKindMismatch(call);
            return std::nullopt;
        }
        return std::tuple<Args...>{std::move(*std::get<I>(parsed))...};
    }
    static void LogArgumentCountMismatch(const RemoteCall& call, std::size_t expected);
    static void LogArgumentKindMismatch(const RemoteCall& call);

    int _viewId = 0;
    int _ownerActor = 0;
    int _controllerActor = 0;
    // The first view id of the instantiation that made this view's object: the key of its root.
    int _instantiationId = 0;
    // The client's room count when the view was made; the view speaks for that room only.
    int _roomGeneration = 0;
    std::vector<Handler> _handlers;
};

}  // namespace engine::realtime
