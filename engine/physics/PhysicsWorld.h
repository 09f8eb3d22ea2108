#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

class btBroadphaseInterface;
class btCollisionObject;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionWorld;
class btConvexShape;
class btOverlappingPairCache;

namespace engine {

class Collider;
class Component;
class KinematicBody;
class Runtime;

// Runs after the bodies moved and the trigger and contact events of a fixed step went out (particles).
class PhysicsStepListener {
  public:
    virtual ~PhysicsStepListener() = default;
    virtual void AfterPhysicsStep(float dt) = 0;
};

// The collision world of one runtime: every enabled collider and body of its scenes, the layer matrix,
// and the fixed-step pass that moves bodies and raises trigger and contact events. Made on first use,
// kept alive by its fixed-step hook, so it goes with the runtime; nothing of it is shared between
// runtimes. Main thread only.
class PhysicsWorld {
  public:
    // The world of the current runtime (made and hooked into its fixed steps on first use).
    static std::shared_ptr<PhysicsWorld> Current();
    static std::shared_ptr<PhysicsWorld> Of(Runtime& runtime);

    explicit PhysicsWorld(std::uint64_t runtimeSerial);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(KinematicBody& body);
    void Unregister(KinematicBody& body);
    void AddStepListener(std::weak_ptr<PhysicsStepListener> listener);

    // One fixed step: place what moved, move bodies, raise trigger exits, trigger enters, collision
    // enters, then run the step listeners.
    void Step(float dt);

    // Poses. A collider's transform tells it when it (or an ancestor) is written; the collider then
    // waits in a list, and each query and each step first places the colliders of that list (and those
    // under transforms that do not tell, see TransformWatcher) at their transforms. So a query costs
    // what Bullet's does plus the colliders moved since the last one, and a transform written between
    // two steps is where the next query looks.
    void MarkMoved(Collider& collider);
    void SyncMoved();
    // Places every collider again, moved or not.
    void SyncTransforms();

    // While one is alive, queries trust the poses synced when it was made instead of syncing each time
    // (a batch of particle sweeps in which nothing moves).
    class SyncScope {
      public:
        explicit SyncScope(PhysicsWorld& world) : _world(world) {
            _world.SyncMoved();
            ++_world._syncHolds;
        }
        ~SyncScope() { --_world._syncHolds; }
        SyncScope(const SyncScope&) = delete;
        SyncScope& operator=(const SyncScope&) = delete;

      private:
        PhysicsWorld& _world;
    };

    // Queries. `from`/`direction` in world space; distances in world units.
    struct QueryFilter {
        int layerMask = Physics::AllLayers;
        const GameObject* ignore = nullptr;
        bool hitTriggers = false;
    };
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& filter,
                 RaycastHit& hit);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       const QueryFilter& filter);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                    const QueryFilter& filter, RaycastHit& hit);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, const QueryFilter& filter);

    // Layer matrix.
    bool LayersCollide(int a, int b) const;
    void SetIgnoreLayerCollision(int a, int b, bool ignore);
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
    // Resolves a query's trigger setting against the world's default.
    bool HitsTriggers(QueryTriggerInteraction triggers) const;

    // Bumped whenever a body registers or leaves: colliders re-resolve their attached body then.
    std::uint64_t BodyEpoch() const { return _bodyEpoch; }

    std::size_t ColliderCount() const { return _colliders.size() - _colliderHoles; }

  private:
    struct Pair {
        Collider* a;  // the one with the lower instance id
        Collider* b;
        bool operator<(const Pair& o) const;
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };

    void SyncCollider(Collider& collider);
    void MoveBody(KinematicBody& body, const std::vector<Collider*>& colliders, float dt);
    void Depenetrate(KinematicBody& body, const std::vector<Collider*>& swept);
    void SweepPlacedMove(KinematicBody& body, const std::vector<Collider*>& colliders);
    void CollectPairs(std::vector<Pair>& triggers, std::vector<Pair>& contacts);
    // The triggers a capsule or sphere overlaps, solved in closed form for boxes, spheres and capsules;
    // false (nothing done) when `self` is another shape.
    bool FindTriggersSolved(Collider& self, const std::function<bool(const Collider&)>& accept,
                            std::vector<Pair>& triggers);
    // The gap between two colliders' surfaces (at most zero when they touch), in closed form where both
    // are round or one is round and the other a box; through Bullet otherwise (and then very large when
    // they are more than a tenth apart).
    float Gap(Collider& self, Collider& other);
    void DeliverTriggerExits(const std::vector<Pair>& exits);
    void DeliverTriggerEnters(const std::vector<Pair>& enters);
    void DeliverCollisionEnters(const std::vector<Pair>& enters);
    bool Participates(const Collider& collider) const;
    // Calls `call` on the event receivers of `self` (its object, and its body's object); stops early
    // and answers false once either collider leaves the world.
    bool DeliverTo(Collider& self, Collider& other, std::string_view callback,
                   const std::function<void(Component&)>& call);
    void CompactColliders();

    std::uint64_t _runtimeSerial;
    std::unique_ptr<btCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btOverlappingPairCache> _pairCache;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btCollisionWorld> _world;

    std::vector<Collider*> _colliders;  // in registration order; null slots are removed ones
    std::size_t _colliderHoles = 0;
    std::vector<KinematicBody*> _bodies;
    std::vector<Collider*> _moved;  // to place again; null slots are colliders that left meanwhile
    std::size_t _placedEverySync = 0;
    std::vector<std::weak_ptr<PhysicsStepListener>> _listeners;
    std::array<std::uint32_t, 32> _layerCollides;  // bit b of row a: layers a and b collide
    bool _queriesHitTriggers = false;
    std::uint64_t _bodyEpoch = 1;

    // Pairs found after the last step (sorted), and what the contact threshold of a step is.
    std::vector<Pair> _triggerPairs;
    std::vector<Pair> _contactPairs;
    // This step: each body's colliders (by body slot), and what the swept bodies ran into.
    std::vector<std::vector<Collider*>> _bodyColliders;
    // Bumped whenever a collider or a body joins or leaves; the lists above and below are remade then.
    std::uint64_t _membership = 1;
    std::uint64_t _bodyCollidersMembership = 0;
    std::uint64_t _orderedMembership = 0;
    std::vector<Collider*> _orderedBodyColliders;  // every body's colliders, body by body
    const std::vector<Collider*>& BodyCollidersInOrder();
    std::vector<Pair> _sweepContacts;
    // Where a kinematic body's sweep first touched something it has passed by the end of the step.
    struct SweepTouch {
        Pair pair;  // the body's collider first
        Vector3 point;
        Vector3 normal;  // from the other collider towards the body's
    };
    std::vector<SweepTouch> _sweepTouches;
    std::vector<const btCollisionObject*> _sweptMeshes;  // scratch of one sweep
    // Pairs whose collider left the world are removed at once, so no exit or stale enter follows.
    void DropPairsOf(const Collider& collider);
    void SyncForQuery();
    bool _stepping = false;
    int _syncHolds = 0;
};

}  // namespace engine
