/*
 * Carries remote calls between components and the realtime client, and answers who owns and who
 * drives a networked object. Outgoing calls pass to the client's SendRemoteCall; incoming ones
 * reach Invoke, which looks up the handler registered under the call's method name. Ownership
 * answers compare the view's room generation with the client's, so a view left over from an
 * earlier room no longer speaks for anybody. Destruction drops the handlers and takes a networked
 * view out of the client's registry.
 */
#include "engine/realtime/NetworkView.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/realtime/RealtimeClient.h"

namespace engine::realtime {

namespace {

// Names the kinds and leaves the values out of the log. An empty list gives "()".
std::string DescribeArguments(const std::vector<Value>& args) {
    std::string kinds;
    for (const Value& arg : args) {
        if (!kinds.empty()) {
            kinds += ", ";
        }
        kinds += Value::KindName(arg.GetKind());
    }
    return "(" + kinds + ")";
}

}  // namespace

std::optional<Player> NetworkView::Owner() const {
    const RealtimeClient* client = RealtimeClient::TryInstance();
    // An actor number has meaning only in the room that gave it, so a view of an earlier room must
    // not be looked up in the current player list.
    if (!IsNetworked() || client == nullptr || client->_roomGeneration != _roomGeneration) {
        return std::nullopt;
    }
    return client->GetPlayer(_ownerActor);
}

bool NetworkView::IsMine() const {
    if (!IsNetworked()) {
        return true;
    }
    const RealtimeClient* client = RealtimeClient::TryInstance();
    return client != nullptr && client->InRoom() && client->_roomGeneration == _roomGeneration &&
           client->LocalActorNumber() == _controllerActor;
}

bool NetworkView::IsOwnerActive() const {
    if (!IsNetworked()) {
        return true;
    }
    const std::optional<Player> owner = Owner();
    return owner.has_value() && !owner->IsInactive();
}

bool NetworkView::RpcWithValues(std::string_view method, RpcTarget target, std::vector<Value> args) {
    RealtimeClient* client = RealtimeClient::TryInstance();
    if (client == nullptr) {
        Log::Warning("[NetworkView] Remote call {0} without a realtime client dropped", method);
        return false;
    }
    return client->SendRemoteCall(*this, method, target, std::move(args));
}

void NetworkView::RegisterRpc(std::string method, Component& component,
                              std::function<void(const RemoteCall&)> handler) {
    // An entry whose component is gone does not count as taken, so a replacement can register
    // before Invoke has pruned the old entry.
    const bool taken = std::any_of(_handlers.begin(), _handlers.end(),
                                   [&method](const Handler& h) { return h.method == method && h.owner; });
    if (taken) {
        Log::Error("[NetworkView] Remote call {0} already has a receiver on {1}; the new one is ignored",
                   method, GetGameObject().Name());
        return;
    }
    _handlers.push_back({std::move(method), Ref<Component>(component), std::move(handler)});
}

void NetworkView::UnregisterRpc(std::string_view method) {
    std::erase_if(_handlers, [method](const Handler& h) { return h.method == method; });
}

void NetworkView::Invoke(const RemoteCall& call) {
    // Dead entries must go before the search: one with the same method name may stand ahead of the
    // live one, and find_if stops at the first match.
    std::erase_if(_handlers, [](const Handler& h) { return !h.owner; });
    const auto it = std::find_if(_handlers.begin(), _handlers.end(),
                                 [&call](const Handler& h) { return h.method == call.method; });
    if (it == _handlers.end()) {
        Log::Error("[NetworkView] No receiver for remote call {0} on view {1} ({2})", call.method, _viewId,
                   GetGameObject().Name());
        return;
    }
    if (it->owner->GetGameObject().IsDestroyPending()) {
        return;  // the receiving object is going at the end of this frame
    }
    // Copy: the handler may unregister itself.
    const std::function<void(const RemoteCall&)> invoke = it->invoke;
    // An exception derived from std::exception ends here, where the view and method are still
    // known for the log.
    try {
        invoke(call);
    } catch (const std::exception& error) {
        Log::Error("[NetworkView] Remote call {0} on view {1} threw: {2}", call.method, _viewId,
                   error.what());
    }
}

void NetworkView::LogArgumentCountMismatch(const RemoteCall& call, std::size_t expected) {
    Log::Error(
        "[NetworkView] Remote call {0} on view {1} from actor {2} has {3} arguments {4}, its receiver takes "
        "{5}; dropped",
        call.method, call.viewId, call.sender, call.args.size(), DescribeArguments(call.args), expected);
}

void NetworkView::LogArgumentKindMismatch(const RemoteCall& call) {
    Log::Error(
        "[NetworkView] Remote call {0} on view {1} from actor {2} has arguments {3} its receiver does not "
        "take; dropped",
        call.method, call.viewId, call.sender, DescribeArguments(call.args));
}

void NetworkView::OnDestroy() {
    _handlers.clear();
    // A view with id 0 was never entered in the client's registry, so there is nothing to forget.
    if (RealtimeClient* client = RealtimeClient::TryInstance(); client != nullptr && IsNetworked()) {
        client->ForgetView(*this);
    }
}

}  // namespace engine::realtime
