#pragma once

#include <array>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace engine {

class Collider;
class GameObject;
class KinematicBody;
class Transform;

// Whether a query sees trigger colliders. UseGlobal follows Physics::QueriesHitTriggers(), which is
// false by default here: line-of-sight rays, bullets and blast checks all pass through pick-ups, jump
// zones and other trigger volumes. Ask for Collide to see them.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // of the surface hit, facing the ray
    float distance = 0.f;
    Collider* collider = nullptr;

    GameObject* GetGameObject() const;
    Transform* GetTransform() const;
    // The body the hit collider is attached to, if any.
    KinematicBody* Body() const;
};

// What OnCollisionEnter is told: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
    Collider* thisCollider = nullptr;  // the receiver's collider in the contact
    Vector3 point;                     // on the other collider's surface
    Vector3 normal;                    // from the other collider towards the receiver
};

// Thirty-two named layers. 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are
// built in; the game names the others (8 to 31) at start-up. Names are project settings, the same for
// every runtime; the collision matrix between layers belongs to each runtime's world.
class LayerMask {
  public:
    static constexpr int LayerCount = 32;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string LayerToName(int layer);
    // Names a layer; an error for a built-in one or an index outside 0..31.
    static void SetLayerName(int layer, std::string name);

    // The mask with the bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
};

class Physics {
  public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The first collider along the ray within maxDistance whose layer is in layerMask. Colliders of
    // `ignore` and of its descendants are skipped (a caster's own hit boxes). A ray that starts inside a
    // collider does not hit that collider. The direction need not be normalised.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                        int layerMask = DefaultRaycastLayers, const GameObject* ignore = nullptr,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, const GameObject* ignore = nullptr,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                         const GameObject* ignore = nullptr);

    // A sphere swept along the ray; the first collider it touches. Colliders the sphere starts in are
    // not reported.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           const GameObject* ignore = nullptr,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Every collider touching or inside the sphere, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The collision matrix of the current runtime: whether bodies, triggers, contacts and particles
    // between two layers are ignored. Queries use their layer mask alone.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Places every collider's Bullet object at its transform now. Queries and fixed steps place those
    // whose transforms moved themselves; only code that inspects the collision world directly needs it.
    static void SyncTransforms();
};

}  // namespace engine
