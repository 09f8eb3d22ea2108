/*
 * Gives game code static entry points to the current runtime's physics world, and keeps the table
 * of layer names. A query looks up the world, packs the layer mask, the ignored object and the
 * resolved trigger choice into one filter, and hands the work over. Layer names live in one
 * process-wide table, while the matrix that says which layers collide belongs to the world, so a
 * change of runtime swaps the matrix and keeps the names.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// SetLayerName refuses these indices. Layer 3 is not among them, so it starts unnamed and can be
// given a name.
constexpr std::array<int, 5> BuiltInLayers = {0, 1, 2, 4, 5};

// Built on first use and shared by every caller; a layer without a name holds an empty string.
std::array<std::string, LayerMask::LayerCount>& LayerNames() {
    static std::array<std::string, LayerMask::LayerCount> names = [] {
        std::array<std::string, LayerMask::LayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

PhysicsWorld::QueryFilter Filter(const PhysicsWorld& world, int layerMask, const GameObject* ignore,
                                 QueryTriggerInteraction triggers) {
    // UseGlobal is settled here, at the moment of the call, so the world's queries see a plain yes
    // or no.
    return {layerMask, ignore, world.HitsTriggers(triggers)};
}

}  // namespace

// ---- RaycastHit ------------------------------------------------------------------------------------

GameObject* RaycastHit::GetGameObject() const {
    return collider ? &collider->GetGameObject() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
    return collider ? &collider->GetTransform() : nullptr;
}

KinematicBody* RaycastHit::Body() const {
    return collider ? collider->AttachedBody() : nullptr;
}

// ---- LayerMask -------------------------------------------------------------------------------------

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them, layer 3 at start-up, instead of giving -1.
    if (name.empty()) {
        return -1;
    }
    const auto& names = LayerNames();
    for (int i = 0; i < LayerCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LayerCount) {
        return {};
    }
    return LayerNames()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LayerCount) {
        Log::Error("[LayerMask] Layer index must be in 0..31, got {0}", layer);
        return;
    }
    for (int builtIn : BuiltInLayers) {
        if (builtIn == layer) {
            Log::Error("[LayerMask] Layer {0} is built in and keeps its name", layer);
            return;
        }
    }
    // Duplicates are not refused: NameToLayer scans upwards and answers with the lowest index of
    // that name.
    LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            // The names "Default" and "Water" set bits 0 and 4, giving 1 + 16 = 17.
            mask |= 1 << layer;
        }
    }
    return mask;
}

// ---- queries ---------------------------------------------------------------------------------------

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, int layerMask,
                      const GameObject* ignore, QueryTriggerInteraction triggers) {
    auto world = PhysicsWorld::Current();
    return world->Raycast(origin, direction, maxDistance, Filter(*world, layerMask, ignore, triggers), hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      const GameObject* ignore, QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, hit, layerMask, ignore, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    auto world = PhysicsWorld::Current();
    return world->RaycastAll(origin, direction, maxDistance, Filter(*world, layerMask, nullptr, triggers));
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask, const GameObject* ignore) {
    const Vector3 span = end - start;
    // The unnormalised span serves as direction because the world normalises it; its length is the
    // limit. When start equals end the ray has no direction and the answer is false.
    return Raycast(start, span, span.Magnitude(), hit, layerMask, ignore);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, const GameObject* ignore, QueryTriggerInteraction triggers) {
    auto world = PhysicsWorld::Current();
    return world->SphereCast(origin, radius, direction, maxDistance,
                             Filter(*world, layerMask, ignore, triggers), hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    auto world = PhysicsWorld::Current();
    return world->OverlapSphere(center, radius, Filter(*world, layerMask, nullptr, triggers));
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    // Costs as much as the full overlap, since the list is built and sorted before it is tested
    // for being empty.
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Current()->SetIgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // An index outside 0..31 collides with nothing, so it reads as ignored.
    return !PhysicsWorld::Current()->LayersCollide(layerA, layerB);
}

bool Physics::QueriesHitTriggers() {
    return PhysicsWorld::Current()->QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Current()->SetQueriesHitTriggers(hit);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Current()->SyncTransforms();
}

}  // namespace engine
