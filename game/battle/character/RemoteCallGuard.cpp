/*
 * Decides on the receiving client whether a remote call on a character may take effect, by
 * matching the sender's actor number with the actors behind a view or with the room's master.
 * State calls need only a match with the receiving view. Damage is checked first for its amount
 * and hit point, then for its sender, with one rule for explosions and another for bullets.
 * Nothing is kept between calls but the damage cap.
 */
#include "game/battle/character/RemoteCallGuard.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/realtime/Player.h"
#include "engine/realtime/RealtimeClient.h"
#include "game/battle/character/ExplosionController.h"
#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/catalogue/WeaponStorage.h"

namespace Script::NetworkPlayer {

namespace {

using engine::realtime::NetworkView;
using engine::realtime::RemoteCall;

// Actor numbers start at 1; 0 is no sender at all.
bool IsDrivenBy(int actor, const NetworkView& view) {
    // Without the test for 0, a sender of 0 would match a view whose owner or controller number is
    // 0.
    return actor != 0 && (actor == view.OwnerActorNumber() || actor == view.ControllerActorNumber());
}

// Gives 0 both without a client and without a master, so a caller must rule out sender 0 itself.
int MasterActorNumber() {
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    if (client == nullptr) {
        return 0;
    }
    const std::optional<engine::realtime::Player> master = client->MasterClient();
    return master ? master->ActorNumber() : 0;
}

bool IsFinite(engine::Vector3 point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

}  // namespace

int RemoteCallGuard::MaxDamage() {
    // Worked out on the first call and then kept, so later catalogue changes do not move the cap.
    // With a centre damage of 70 and rows of 40 and 90, for example, it would be 90.
    static const int maxDamage = [] {
        int best = static_cast<int>(Weapons::ExplosionController::CentreDamage);
        for (const auto& row : Storages::WeaponStorage::Parameters()) {
            best = std::max(best, row.Damage);
        }
        for (const auto& row : Storages::GrenadeStorage::Parameters()) {
            best = std::max(best, row.Damage);
        }
        return best;
    }();
    return maxDamage;
}

bool RemoteCallGuard::IsFromController(const RemoteCall& call, const NetworkView& view) {
    if (IsDrivenBy(call.sender, view)) {
        return true;
    }
    engine::Log::Warning("[RemoteCallGuard] {0} from actor {1} on view {2} refused: the view is actor {3}'s.",
                         call.method, call.sender, view.ViewId(), view.ControllerActorNumber());
    return false;
}

// The target's view only names the victim in the warnings; its owner has no say in the result.
bool RemoteCallGuard::AcceptsDamage(const RemoteCall& call, const NetworkView& target, int damageValue,
                                    engine::Vector3 hitPoint, bool isExplosion, int attackerViewId) {
    // Both ends are accepted: a hit of 0 passes, and so does one of exactly the cap.
    if (damageValue < 0 || damageValue > MaxDamage()) {
        engine::Log::Warning(
            "[RemoteCallGuard] {0} from actor {1} on view {2} refused: damage {3} is outside 0 to {4}.",
            call.method, call.sender, target.ViewId(), damageValue, MaxDamage());
        return false;
    }
    if (!IsFinite(hitPoint)) {
        engine::Log::Warning(
            "[RemoteCallGuard] {0} from actor {1} on view {2} refused: the hit point is not finite.",
            call.method, call.sender, target.ViewId());
        return false;
    }
    if (isExplosion) {
        const int master = MasterActorNumber();
        // With no master known, `master` is 0 and a sender of 0 would equal it.
        if (call.sender == 0 || call.sender != master) {
            engine::Log::Warning(
                "[RemoteCallGuard] {0} from actor {1} on view {2} refused: explosions are the master's "
                "(actor {3}).",
                call.method, call.sender, target.ViewId(), master);
            return false;
        }
        // The attacker's view is not looked up for an explosion, so the call passes even if that
        // view no longer exists here.
        return true;
    }
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    const NetworkView* attacker = client != nullptr ? client->FindView(attackerViewId) : nullptr;
    if (attacker == nullptr) {
        engine::Log::Warning(
            "[RemoteCallGuard] {0} from actor {1} on view {2} refused: no attacker view {3} here.",
            call.method, call.sender, target.ViewId(), attackerViewId);
        return false;
    }
    if (!IsDrivenBy(call.sender, *attacker)) {
        engine::Log::Warning(
            "[RemoteCallGuard] {0} from actor {1} on view {2} refused: attacker view {3} is actor {4}'s.",
            call.method, call.sender, target.ViewId(), attackerViewId, attacker->ControllerActorNumber());
        return false;
    }
    return true;
}

}  // namespace Script::NetworkPlayer
