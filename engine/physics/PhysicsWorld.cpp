/*
 * Keeps one collision world per runtime on Bullet's collision detection, without its dynamics, and
 * moves bodies itself. A fixed step places moved colliders, moves the bodies in registration
 * order, gathers trigger and contact pairs, compares them with the previous step's sorted lists
 * and delivers the differences as events, then calls the step listeners. Queries place moved
 * colliders first and then read the same world. Colliders and bodies that join or leave raise a
 * membership counter, which tells the cached per-body lists to rebuild. Callbacks may remove
 * colliders, so pairs are checked again before delivery.
 */
#include "engine/physics/PhysicsWorld.h"

#include <LinearMath/btAabbUtil2.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/CallbackGuard.h"
#include "engine/core/CostProfiler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CapsuleSweep.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/PrimitiveRay.h"

namespace engine {
namespace {

// Bullet wants finite rays; nothing on a map is this far.
constexpr float MaxQueryDistance = 100000.f;
// Sweeps the body may make in one step: the first hit and up to three slides.
constexpr int MaxSlideIterations = 4;
// Depenetrate applies one push per round, so a body caught in a corner of two walls needs a round
// for each wall.
constexpr int MaxDepenetrationIterations = 4;

// Worlds by runtime serial. The pointers are weak so that the table does not keep a world alive;
// the runtime's hook and the registered colliders do that.
std::unordered_map<std::uint64_t, std::weak_ptr<PhysicsWorld>>& Registry() {
    static std::unordered_map<std::uint64_t, std::weak_ptr<PhysicsWorld>> registry;
    return registry;
}

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

Collider* ColliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

bool IsUnder(const GameObject& object, const GameObject* ancestor) {
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- the world of a runtime ------------------------------------------------------------------------

std::shared_ptr<PhysicsWorld> PhysicsWorld::Current() {
    return Of(Runtime::Current());
}

// Finds the runtime's world or makes it on first use. The step hook is added in the branch that
// creates the world; adding it on each lookup would run several steps per fixed tick.
std::shared_ptr<PhysicsWorld> PhysicsWorld::Of(Runtime& runtime) {
    auto& slot = Registry()[runtime.Serial()];
    if (auto existing = slot.lock()) {
        return existing;
    }
    auto created = std::make_shared<PhysicsWorld>(runtime.Serial());
    slot = created;
    // The hook owns the world: it goes when the runtime clears its hooks, after every scene was torn
    // down (so every collider has left it by then).
    Runtime* owner = &runtime;
    runtime.AddPhaseHook(FramePhase::FixedStep, [created, owner] { created->Step(owner->FixedDeltaTime()); });
    return created;
}

PhysicsWorld::PhysicsWorld(std::uint64_t runtimeSerial)
    : _runtimeSerial(runtimeSerial),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _pairCache(std::make_unique<btNullPairCache>()) {
    // No dynamics: nothing reads broadphase pairs, so the broadphase keeps none.
    auto broadphase = std::make_unique<btDbvtBroadphase>(_pairCache.get());
    // With deferral on, adding or moving a box does not search the trees for overlapping pairs at
    // once; that work would be wasted on a pair cache that stores nothing.
    broadphase->m_deferedcollide = true;
    _broadphase = std::move(broadphase);
    _world = std::make_unique<btCollisionWorld>(_dispatcher.get(), _broadphase.get(), _configuration.get());
    // One row of 32 bits per layer, all set: every layer collides with every other until told
    // otherwise.
    _layerCollides.fill(0xFFFFFFFFu);
}

// Bullet's world holds raw pointers to objects the colliders own, so they are taken out while both
// still exist. The slots of colliders and bodies are reset because they index lists that die with
// this world.
PhysicsWorld::~PhysicsWorld() {
    for (Collider* collider : _colliders) {
        if (collider != nullptr) {
            _world->removeCollisionObject(collider->_object.get());
            collider->_registration = -1;
            collider->_movedSlot = -1;
            collider->_placedEverySync = false;
            collider->_world.reset();
        }
    }
    for (KinematicBody* body : _bodies) {
        body->_registration = -1;
    }
    const auto it = Registry().find(_runtimeSerial);
    // The weak pointer has expired by the time this destructor runs. If it has not, the slot
    // already belongs to a newer world with the same serial and must stay.
    if (it != Registry().end() && it->second.expired()) {
        Registry().erase(it);
    }
}

// ---- membership ------------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
    // A slot of 0 or more means the collider is already in the list; adding it twice would give it
    // two slots and one index. Participates also needs the collider's own world pointer, which is
    // not set here.
    if (collider._registration >= 0) {
        return;
    }
    if (!collider._object) {
        collider._object = std::make_unique<btCollisionObject>();
        collider._object->setUserPointer(&collider);
    }
    collider._synced = false;
    ++_membership;
    collider._registration = static_cast<int>(_colliders.size());
    _colliders.push_back(&collider);
    // Placed before it is added: addCollisionObject needs a shape to compute the box it files in
    // the broadphase.
    SyncCollider(collider);
    _world->addCollisionObject(collider._object.get());
}

// Takes a collider out at once, even in the middle of event delivery. Its slot becomes null
// instead of being erased, so the indices of the others stay right, and its pairs are dropped,
// which is why no exit event follows.
void PhysicsWorld::Unregister(Collider& collider) {
    if (collider._registration < 0) {
        return;
    }
    _world->removeCollisionObject(collider._object.get());
    ++_membership;
    _colliders[static_cast<std::size_t>(collider._registration)] = nullptr;
    ++_colliderHoles;
    collider._registration = -1;
    // The moved list may still hold the collider; a stale pointer there would be followed at the
    // next sync.
    if (collider._movedSlot >= 0) {
        _moved[static_cast<std::size_t>(collider._movedSlot)] = nullptr;
        collider._movedSlot = -1;
    }
    if (collider._placedEverySync) {
        collider._placedEverySync = false;
        --_placedEverySync;
    }
    DropPairsOf(collider);
    // Compacts when holes pass 64 and also make up more than half of the list. With 65 holes, a
    // list of 100 slots is compacted (130 > 100) and one of 200 is not. During a step this waits
    // until the events are out.
    if (!_stepping && _colliderHoles > 64 && _colliderHoles * 2 > _colliders.size()) {
        CompactColliders();
    }
}

void PhysicsWorld::CompactColliders() {
    // std::erase keeps the order of the rest, so the new slots still sort colliders by when they
    // were enabled, as OverlapSphere relies on.
    std::erase(_colliders, nullptr);
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        _colliders[i]->_registration = static_cast<int>(i);
    }
    _colliderHoles = 0;
}

void PhysicsWorld::Register(KinematicBody& body) {
    if (body._registration >= 0) {
        return;
    }
    body._registration = static_cast<int>(_bodies.size());
    // The end position of an earlier stay is stale; without this a kinematic body would be swept
    // from there to its new place.
    body._stepEndValid = false;
    _bodies.push_back(&body);
    ++_bodyEpoch;
    ++_membership;
}

void PhysicsWorld::Unregister(KinematicBody& body) {
    if (body._registration < 0) {
        return;
    }
    // Bodies are erased rather than left as holes, because Step walks the list without null tests.
    // Those behind the gap move down by one, so the indices are written anew.
    _bodies.erase(_bodies.begin() + body._registration);
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        _bodies[i]->_registration = static_cast<int>(i);
    }
    body._registration = -1;
    body._grounded = false;
    ++_bodyEpoch;
    ++_membership;
}

void PhysicsWorld::AddStepListener(std::weak_ptr<PhysicsStepListener> listener) {
    _listeners.push_back(std::move(listener));
}

bool PhysicsWorld::Participates(const Collider& collider) const {
    // Being listed is not enough: the collider must also point back to this world. Event delivery
    // asks again between callbacks, since a callback can disable either side.
    return collider._registration >= 0 && collider._world.get() == this;
}

void PhysicsWorld::DropPairsOf(const Collider& collider) {
    // erase_if keeps the remaining pairs in order, which the set differences in Step depend on.
    const auto involves = [&collider](const Pair& p) { return p.a == &collider || p.b == &collider; };
    std::erase_if(_triggerPairs, involves);
    std::erase_if(_contactPairs, involves);
}

// ---- layers ----------------------------------------------------------------------------------------

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // An index outside 0..31 collides with nothing. The test also keeps the shift below within the
    // width of the row.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        return false;
    }
    return (_layerCollides[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::SetIgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("[Physics] IgnoreLayerCollision: layers must be in 0..31, got {0} and {1}", a, b);
        return;
    }
    // Both rows are written so the matrix stays symmetric: ignoring layers 3 and 8 clears bit 8 of
    // row 3 and bit 3 of row 8, and LayersCollide answers the same in either order.
    auto set = [this, ignore](int row, int bit) {
        auto& mask = _layerCollides[static_cast<std::size_t>(row)];
        mask = ignore ? (mask & ~(1u << bit)) : (mask | (1u << bit));
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    return _queriesHitTriggers;
}

// ---- transforms ------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    // Walks every registered collider, moved or not. SyncCollider also empties the collider's slot
    // in the moved list, so clearing that list afterwards loses nothing.
    for (Collider* collider : _colliders) {
        if (collider != nullptr) {
            SyncCollider(*collider);
        }
    }
    _moved.clear();
}

void PhysicsWorld::MarkMoved(Collider& collider) {
    if (collider._registration < 0 || collider._movedSlot >= 0) {
        return;
    }
    collider._movedSlot = static_cast<int>(_moved.size());
    _moved.push_back(&collider);
}

void PhysicsWorld::SyncMoved() {
    // Colliders whose transforms give no notice of moves are placed at each sync. The count spares
    // the walk over the whole list when there are none.
    if (_placedEverySync > 0) {
        for (Collider* collider : _colliders) {
            if (collider != nullptr && collider->_placedEverySync) {
                SyncCollider(*collider);
            }
        }
    }
    // Placing writes no transform, so the list only shrinks while it is walked.
    for (Collider* collider : _moved) {
        if (collider != nullptr) {
            SyncCollider(*collider);
        }
    }
    _moved.clear();
}

// Brings one Bullet object in line with its collider's transform: works out the world pose,
// rebuilds the shape if a parameter or the scale changed, and writes the pose only when something
// differs. The collider must already own its Bullet object.
void PhysicsWorld::SyncCollider(Collider& collider) {
    if (collider._movedSlot >= 0) {
        _moved[static_cast<std::size_t>(collider._movedSlot)] = nullptr;
        collider._movedSlot = -1;
    }
    // World pose in one walk up the hierarchy (the transform's own getters walk it once per call).
    Transform* chain[32];
    int depth = 0;
    bool untold = false;
    for (Transform* t = &collider.GetTransform(); t != nullptr && depth < 32; t = t->Parent()) {
        chain[depth++] = t;
        // A class derived from Transform may compute its place without telling watchers, so one
        // such link in the chain puts the collider on the every-sync path.
        untold = untold || typeid(*t) != typeid(Transform);
    }
    // Adjusts the count only when the answer changes, and only for a registered collider, so that
    // Unregister's decrement matches one increment.
    if (untold != collider._placedEverySync && collider._registration >= 0) {
        collider._placedEverySync = untold;
        _placedEverySync = untold ? _placedEverySync + 1 : _placedEverySync - 1;
    }
    // Starts at the top and composes downwards. A parent at (10, 0, 0) with scale 2 and no
    // rotation puts a child at local (1, 0, 0) at (12, 0, 0); the child's own scale then
    // multiplies into 2 for the next level.
    Vector3 position = chain[depth - 1]->LocalPosition();
    Quaternion rotation = chain[depth - 1]->LocalRotation();
    Vector3 scale = chain[depth - 1]->LocalScale();
    for (int i = depth - 2; i >= 0; --i) {
        const Transform& t = *chain[i];
        position = position + rotation * Vector3::Scale(scale, t.LocalPosition());
        rotation = rotation * t.LocalRotation();
        scale = Vector3::Scale(scale, t.LocalScale());
    }

    // The scale is built into the shape because the pose given to Bullet carries only rotation and
    // position. A new scale therefore means a new shape, while a pure move keeps the old one.
    const bool rebuild =
        collider._shapeDirty || !collider._shape || !collider._synced || !(scale == collider._syncedScale);
    if (rebuild) {
        // A mirrored object has negative scale, and a shape needs sizes that are not negative. The
        // sign still acts on the centre below.
        const Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        // The assignment frees the old shape, to which the object still points, so the new one
        // must be set before the object is used again.
        collider._shape = collider.BuildShape(absScale);
        collider._object->setCollisionShape(collider._shape.get());
        collider._shapeDirty = false;
    }
    // After a rebuild the pose is written even if it is the same, because the box in the
    // broadphase must be worked out from the new shape.
    if (!rebuild && collider._synced && position == collider._syncedPosition &&
        rotation == collider._syncedRotation) {
        return;
    }
    collider._syncedPosition = position;
    collider._syncedRotation = rotation;
    collider._syncedScale = scale;
    collider._synced = true;

    // The centre is given in local space, so it is scaled and turned first. A centre of (0, 1, 0)
    // under scale 2 lies 2 units along the object's own up axis.
    const Vector3 center = position + rotation * Vector3::Scale(scale, collider.LocalCenter());
    btTransform pose;
    pose.setOrigin(ToBt(center));
    pose.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
    collider._object->setWorldTransform(pose);
    if (collider._object->getBroadphaseHandle() != nullptr) {
        _world->updateSingleAabb(collider._object.get());
    }
}

void PhysicsWorld::SyncForQuery() {
    // While holds are counted, queries answer from the poses of the last sync.
    if (_syncHolds == 0) {
        SyncMoved();
    }
}

// ---- the fixed step --------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    const CostProfiler::Scope cost(CostSection::Physics);
    // Tells Unregister to leave the slots alone until delivery is over.
    _stepping = true;
    SyncMoved();

    // Who moves with which body changes only when a collider or a body joins or leaves.
    if (_bodyCollidersMembership != _membership) {
        _bodyCollidersMembership = _membership;
        _bodyColliders.assign(_bodies.size(), {});
        for (Collider* collider : _colliders) {
            if (collider == nullptr) {
                continue;
            }
            if (KinematicBody* body = collider->AttachedBody()) {
                _bodyColliders[static_cast<std::size_t>(body->_registration)].push_back(collider);
            }
        }
    }
    // Bodies in registration order. Nothing runs between the moves, so the lists stay valid.
    _sweepContacts.clear();
    _sweepTouches.clear();
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        // A body that slides has its colliders placed before the next body starts, so later bodies
        // sweep against where it ended.
        MoveBody(*_bodies[i], _bodyColliders[i], dt);
        _bodies[i]->_stepEndPosition = _bodies[i]->GetTransform().Position();
        _bodies[i]->_stepEndValid = true;
    }

    std::vector<Pair> triggers;
    std::vector<Pair> contacts;
    CollectPairs(triggers, contacts);

    std::vector<Pair> exits;
    // Both lists are sorted by Pair::operator< and free of duplicates, as set_difference needs.
    // With last step {1-2, 1-3} and now {1-3, 2-4}, the exits are {1-2} and the enters {2-4}.
    std::set_difference(_triggerPairs.begin(), _triggerPairs.end(), triggers.begin(), triggers.end(),
                        std::back_inserter(exits));
    std::vector<Pair> enters;
    std::set_difference(triggers.begin(), triggers.end(), _triggerPairs.begin(), _triggerPairs.end(),
                        std::back_inserter(enters));
    std::vector<Pair> touches;
    std::set_difference(contacts.begin(), contacts.end(), _contactPairs.begin(), _contactPairs.end(),
                        std::back_inserter(touches));
    // Stored before the callbacks run: a collider removed by one has its pairs dropped from these
    // lists. Stored afterwards, the dropped pairs would come back.
    _triggerPairs = std::move(triggers);
    _contactPairs = std::move(contacts);

    // Exits first: a body stepping from one trigger into the next leaves the first before it enters
    // the second, so a component tracking "the zone I am in" ends up in the new one.
    DeliverTriggerExits(exits);
    DeliverTriggerEnters(enters);
    DeliverCollisionEnters(touches);
    _stepping = false;
    if (_colliderHoles > 64 && _colliderHoles * 2 > _colliders.size()) {
        CompactColliders();
    }

    // Walks a copy, because a listener may add another and so move the list's storage. One that is
    // added now hears from the next step on.
    auto listeners = _listeners;
    for (const auto& weak : listeners) {
        if (auto listener = weak.lock()) {
            listener->AfterPhysicsStep(dt);
        }
    }
    std::erase_if(_listeners, [](const auto& weak) { return weak.expired(); });
}

namespace {

// Whether `other` stops a sweep of `self`'s collider on `layer`.
bool Blocks(const PhysicsWorld& world, const KinematicBody& self, int layer, const Collider* other) {
    // Triggers stop nothing, and colliders of the same body must not, or overlapping parts of one
    // character would hold it in place.
    return other != nullptr && !other->IsTrigger() && other->AttachedBody() != &self &&
           world.LayersCollide(layer, other->GetGameObject().Layer());
}

// Finds the first solid that stops a body's shape along a straight path, adding to Bullet's
// closest-hit search a filter by body and layer and a test that lets the shape leave surfaces it
// already touches.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const PhysicsWorld& world, const KinematicBody& self, int layer, btVector3 from,
                  btVector3 to)
        : ClosestConvexResultCallback(from, to), _world(world), _self(self), _layer(layer), _dir(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!Blocks(_world, _self, _layer, ColliderOf(object))) {
            return false;
        }
        // A mesh is noted for the caller and refused here, so Bullet does not cast against it and
        // SweepShape can solve it triangle by triangle.
        if (meshesApart != nullptr &&
            object->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            meshesApart->push_back(object);
            return false;
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Touching a surface while moving along or away from it does not block.
        if (normal.dot(_dir) >= -1e-5f * _dir.length()) {
            // Handing back the current best fraction tells Bullet that nothing was gained, so a
            // blocking hit farther along can still be found.
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const PhysicsWorld& _world;
    const KinematicBody& _self;
    int _layer;
    btVector3 _dir;
    // Where meshes the broadphase finds go instead of Bullet's cast, when set.
    std::vector<const btCollisionObject*>* meshesApart = nullptr;
};

// Every collider touching (or within `threshold` of) one query object, with its nearest distance.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
    struct Found {
        Collider* other;
        float distance;
        Vector3 pointOnOther;
        Vector3 normalTowardsSelf;
        Vector3 PointOnSelf() const { return pointOnOther + normalTowardsSelf * distance; }
    };

    explicit ContactCollector(const btCollisionObject* self) : _self(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == _self) {
            return false;
        }
        const Collider* other = ColliderOf(object);
        return other != nullptr && (!accept || accept(*other));
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const bool selfFirst = w0->getCollisionObject() == _self;
        const btCollisionObject* otherObject =
            selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* other = ColliderOf(otherObject);
        if (other == nullptr) {
            return 0;
        }
        // Bullet's normal points from the second object to the first.
        const btVector3 normal = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        const float distance = cp.getDistance();
        // Which of Bullet's two points lies on which shape depends on how the algorithm ordered the pair;
        // the one on our side is the other's point moved by the distance along the normal.
        const btVector3& a = cp.getPositionWorldOnA();
        const btVector3& b = cp.getPositionWorldOnB();
        // With the self 0.02 above a floor and the normal pointing up, a on the self gives along =
        // 0.02, equal to the distance, so b lies on the floor. Were the points swapped, along
        // would be -0.02 and a would be taken.
        const float along = (a - b).dot(normal);
        const btVector3 pointOnOther = std::fabs(along - distance) <= std::fabs(-along - distance) ? b : a;
        // Bullet can report several points for one pair; the entry keeps the closest, so found has
        // one entry per collider.
        for (Found& f : found) {
            if (f.other == other) {
                if (distance < f.distance) {
                    f = {other, distance, FromBt(pointOnOther), FromBt(normal)};
                }
                return 0;
            }
        }
        found.push_back({other, distance, FromBt(pointOnOther), FromBt(normal)});
        return 0;
    }

    const btCollisionObject* _self;
    std::function<bool(const Collider&)> accept;
    std::vector<Found> found;
};

struct MeshTriangles : btTriangleCallback {
    explicit MeshTriangles(CapsuleSweep& sweep) : sweep(sweep) {}
    void processTriangle(btVector3* corners, int, int) override {
        sweep.Triangle(corners[0], corners[1], corners[2]);
    }
    CapsuleSweep& sweep;
};

// Sweeps a body's convex shape from `from` to `to` (no turn) through the world; the first touch lands
// in `callback`. A capsule or sphere meets meshes through CapsuleSweep, everything else through Bullet.
void SweepShape(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                const btTransform& to, SweepCallback& callback,
                std::vector<const btCollisionObject*>& meshes) {
    float radius = 0.f;
    btVector3 halfAxis(0.f, 0.f, 0.f);
    switch (shape.getShapeType()) {
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            radius = capsule.getRadius();
            // From the capsule's centre to one end of its inner segment; the round caps reach a
            // radius further.
            halfAxis = from.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            radius = static_cast<const btSphereShape&>(shape).getRadius();
            break;
        default:
            world.convexSweepTest(&shape, from, to, callback);
            return;
    }
    meshes.clear();
    callback.meshesApart = &meshes;
    world.convexSweepTest(&shape, from, to, callback);
    callback.meshesApart = nullptr;

    const btVector3 motion = to.getOrigin() - from.getOrigin();
    for (const btCollisionObject* object : meshes) {
        const btTransform& pose = object->getWorldTransform();
        const btTransform inverse = pose.inverse();
        // The sweep is done in the mesh's frame, which saves turning each triangle. The pose holds
        // no scale, so the radius and the hit fraction are the same in both frames; the motion is
        // a direction and is rotated without the offset.
        CapsuleSweep sweep(inverse(from.getOrigin() - halfAxis), inverse(from.getOrigin() + halfAxis), radius,
                           pose.getBasis().transpose() * motion);
        MeshTriangles triangles(sweep);
        const btVector3 half = sweep.HalfExtents();
        // The tree walk only reads the mesh; Bullet just does not declare it so.
        auto* mesh =
            static_cast<btBvhTriangleMeshShape*>(const_cast<btCollisionShape*>(object->getCollisionShape()));
        mesh->performConvexcast(&triangles, sweep.Centre(), sweep.Centre() + sweep.Motion(), -half, half);
        // The fraction left by Bullet's cast competes with each mesh in turn, so the nearest of
        // both kinds wins.
        if (sweep.HasHit() && sweep.Fraction() < callback.m_closestHitFraction) {
            callback.m_closestHitFraction = sweep.Fraction();
            callback.m_hitNormalWorld = pose.getBasis() * sweep.Normal();
            callback.m_hitPointWorld = pose(sweep.Point());
            callback.m_hitCollisionObject = object;
        }
    }
}

// What one swept shape of a body can reach in a step (the body goes no further than its motion's length
// from where it starts, however it slides): found once, then swept against at every slide. A capsule or
// sphere takes the triangles of meshes and boxes by CapsuleSweep; other solids go through Bullet.
struct Reach {
    // Says whether radius and halfAxis describe the shape; when false, solids holds everything in
    // reach and no triangles are gathered.
    bool capsule = false;
    float radius = 0.f;
    btVector3 halfAxis{0.f, 0.f, 0.f};  // from the shape's centre to an end of its segment
    std::vector<const btCollisionObject*> solids;
    std::vector<btVector3> corners;                // world space, three per triangle
    std::vector<const btCollisionObject*> owners;  // one per triangle
};

struct ProxyCollector : btBroadphaseAabbCallback {
    explicit ProxyCollector(std::vector<const btCollisionObject*>& into) : into(into) {}
    bool process(const btBroadphaseProxy* proxy) override {
        into.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& into;
};

struct WorldTriangles : btTriangleCallback {
    WorldTriangles(const btTransform& pose, const btCollisionObject* owner, Reach& reach)
        : pose(pose), owner(owner), reach(reach) {}
    void processTriangle(btVector3* corners, int, int) override {
        for (int i = 0; i < 3; ++i) {
            reach.corners.push_back(pose(corners[i]));
        }
        reach.owners.push_back(owner);
    }
    const btTransform& pose;
    const btCollisionObject* owner;
    Reach& reach;
};

// Turns a box into twelve triangles, two per face, so a capsule meets boxes and meshes through the
// same sweep.
void AddBoxTriangles(const btVector3& half, const btTransform& pose, const btCollisionObject* owner,
                     Reach& reach) {
    btVector3 corner[8];
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // binary 101, so it lies at (+x, -y, +z).
    for (int i = 0; i < 8; ++i) {
        corner[i] = pose(btVector3((i & 1) ? half.x() : -half.x(), (i & 2) ? half.y() : -half.y(),
                                   (i & 4) ? half.z() : -half.z()));
    }
    static constexpr int Faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& face : Faces) {
        // Splits the face from its first corner: 0, 2, 6, 4 becomes 0, 2, 6 and 0, 6, 4.
        for (int k : {1, 2}) {
            reach.corners.push_back(corner[face[0]]);
            reach.corners.push_back(corner[face[k]]);
            reach.corners.push_back(corner[face[k + 1]]);
            reach.owners.push_back(owner);
        }
    }
}

// Collects the solids one shape could meet in this step. MoveBody then sweeps up to four times
// against the result without going back to the broadphase.
void GatherReach(btCollisionWorld& world, const PhysicsWorld& physics, const KinematicBody& self, int layer,
                 const btConvexShape& shape, const btTransform& pose, float distance, Reach& reach) {
    reach.solids.clear();
    reach.corners.clear();
    reach.owners.clear();
    reach.capsule = true;
    reach.halfAxis.setZero();
    switch (shape.getShapeType()) {
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            reach.radius = capsule.getRadius();
            reach.halfAxis = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            reach.radius = static_cast<const btSphereShape&>(shape).getRadius();
            break;
        default:
            reach.capsule = false;
            break;
    }
    btVector3 min;
    btVector3 max;
    shape.getAabb(pose, min, max);
    const btVector3 grow(distance, distance, distance);
    // Grown on each side by the reach, since a slide can turn the motion in a new direction.
    min -= grow;
    max += grow;
    thread_local std::vector<const btCollisionObject*> found;
    found.clear();
    ProxyCollector collector(found);
    world.getBroadphase()->aabbTest(min, max, collector);
    for (const btCollisionObject* object : found) {
        if (!Blocks(physics, self, layer, ColliderOf(object))) {
            continue;
        }
        const btCollisionShape* other = object->getCollisionShape();
        const int type = other->getShapeType();
        if (reach.capsule && type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            const btTransform& meshPose = object->getWorldTransform();
            btVector3 localMin;
            btVector3 localMax;
            // The search box is carried into the mesh's frame, where its axis-aligned cover can be
            // larger and may bring in extra triangles.
            btTransformAabb(min, max, 0.f, meshPose.inverse(), localMin, localMax);
            WorldTriangles triangles(meshPose, object, reach);
            static_cast<const btBvhTriangleMeshShape*>(other)->processAllTriangles(&triangles, localMin,
                                                                                   localMax);
        } else if (reach.capsule && type == BOX_SHAPE_PROXYTYPE) {
            AddBoxTriangles(static_cast<const btBoxShape*>(other)->getHalfExtentsWithMargin(),
                            object->getWorldTransform(), object, reach);
        } else {
            reach.solids.push_back(object);
        }
    }
}

// One slide of a sweep: the shape from `from` to `to` against what `reach` holds.
void SweepReach(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                const Reach& reach, SweepCallback& callback) {
    // Called object by object, this cast does not go through needsCollision, which is why
    // GatherReach had to filter by Blocks.
    for (const btCollisionObject* object : reach.solids) {
        btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(object),
                                            object->getCollisionShape(), object->getWorldTransform(),
                                            callback, 0.f);
    }
    if (reach.owners.empty()) {
        return;
    }
    CapsuleSweep sweep(from.getOrigin() - reach.halfAxis, from.getOrigin() + reach.halfAxis, reach.radius,
                       to.getOrigin() - from.getOrigin());
    const btCollisionObject* owner = nullptr;
    for (std::size_t i = 0; i < reach.owners.size(); ++i) {
        if (sweep.Triangle(reach.corners[3 * i], reach.corners[3 * i + 1], reach.corners[3 * i + 2])) {
            owner = reach.owners[i];
        }
    }
    if (owner != nullptr && sweep.Fraction() < callback.m_closestHitFraction) {
        callback.m_closestHitFraction = sweep.Fraction();
        callback.m_hitNormalWorld = sweep.Normal();
        callback.m_hitPointWorld = sweep.Point();
        callback.m_hitCollisionObject = owner;
    }
}

}  // namespace

// Pushes a body out of static geometry it was placed in. Each round finds the deepest overlap
// among the swept colliders and moves the whole body out along its normal, until no overlap is
// deep enough to count or the rounds run out. Contacts seen on the way are noted for the collision
// events.
void PhysicsWorld::Depenetrate(KinematicBody& body, const std::vector<Collider*>& swept) {
    Transform& transform = body.GetTransform();
    for (int iteration = 0; iteration < MaxDepenetrationIterations; ++iteration) {
        Vector3 push;
        // Overlaps shallower than 0.0001 are left alone; otherwise rounding could push a resting
        // body again and again.
        float deepest = -1e-4f;
        for (Collider* collider : swept) {
            ContactCollector collector(collider->_object.get());
            const int layer = collider->GetGameObject().Layer();
            // Only static geometry pushes: bodies overlapping each other part by moving (a sweep away
            // from a surface is never blocked), and a grenade made inside its thrower shoves nobody.
            collector.accept = [this, layer](const Collider& other) {
                return Participates(other) && !other.IsTrigger() && other.AttachedBody() == nullptr &&
                       LayersCollide(layer, other.GetGameObject().Layer());
            };
            _world->contactTest(collider->_object.get(), collector);
            for (const auto& f : collector.found) {
                if (f.distance < deepest) {
                    deepest = f.distance;
                    // Out by the depth plus half a skin: an overlap of 0.05 with a skin of 0.01
                    // gives a push of 0.055.
                    push = f.normalTowardsSelf * (-f.distance + body._skinWidth * 0.5f);
                }
                if (f.distance <= body._skinWidth * 2.f) {
                    _sweepContacts.push_back({collider, f.other});
                }
            }
        }
        if (push == Vector3::Zero()) {
            return;
        }
        transform.SetPosition(transform.Position() + push);
        // The next round measures from Bullet's poses, not from the transform, so they must be
        // brought up to date first.
        for (Collider* collider : swept) {
            SyncCollider(*collider);
        }
    }
}

// Looks for what a kinematic body passed through since the last step. The body is already at its
// new place and stays there; the sweep only records the first solid that each solid convex
// collider met.
void PhysicsWorld::SweepPlacedMove(KinematicBody& body, const std::vector<Collider*>& colliders) {
    if (!body._stepEndValid) {
        return;
    }
    const Vector3 delta = body.GetTransform().Position() - body._stepEndPosition;
    if (delta.SqrMagnitude() < 1e-12f) {
        return;
    }
    for (Collider* collider : colliders) {
        if (!collider->IsConvex() || collider->IsTrigger()) {
            continue;
        }
        const auto* shape = static_cast<const btConvexShape*>(collider->_shape.get());
        const btTransform to = collider->_object->getWorldTransform();
        btTransform from = to;
        // The start is the present pose moved back by the body's own displacement. If the body
        // went from x = 0 to x = 5, a collider now at x = 6 is swept from x = 1.
        from.setOrigin(to.getOrigin() - ToBt(delta));
        SweepCallback callback(*this, body, collider->GetGameObject().Layer(), from.getOrigin(),
                               to.getOrigin());
        SweepShape(*_world, *shape, from, to, callback, _sweptMeshes);
        if (Collider* other = callback.hasHit() ? ColliderOf(callback.m_hitCollisionObject) : nullptr) {
            _sweepContacts.push_back({collider, other});
            // The point is kept as well, because by the end of the step the two may be too far
            // apart to measure a contact.
            _sweepTouches.push_back({{collider, other},
                                     FromBt(callback.m_hitPointWorld),
                                     FromBt(callback.m_hitNormalWorld).Normalized()});
        }
    }
}

// Moves one body for the step. A kinematic body is only checked along the way it was placed; one
// moved by velocity is first pushed out of geometry if it was teleported, then slides along what
// it hits.
void PhysicsWorld::MoveBody(KinematicBody& body, const std::vector<Collider*>& colliders, float dt) {
    const bool wasGrounded = body._grounded;
    body._grounded = false;
    body._sweptThisStep = false;
    if (body._isKinematic) {
        // If the body is switched back to velocity, its first step will check for overlaps.
        body._restValid = false;
        SweepPlacedMove(body, colliders);
        return;
    }
    std::vector<Collider*> swept;
    for (Collider* collider : colliders) {
        if (collider->IsConvex() && !collider->IsTrigger()) {
            swept.push_back(collider);
        }
    }
    Transform& transform = body.GetTransform();
    // A body without a solid convex collider has nothing to sweep and goes the full way through
    // geometry.
    if (swept.empty()) {
        if (!(body._velocity == Vector3::Zero())) {
            transform.SetPosition(transform.Position() + body._velocity * dt);
        }
        body._restValid = false;
        return;
    }

    // An exact comparison is wanted: the position was stored after the last write, so a difference
    // means that something else moved the body.
    const bool inPlace = body._restValid && transform.Position() == body._restPosition;
    if (!inPlace) {
        Depenetrate(body, swept);
    }
    const Vector3 motion = body._velocity * dt;
    // Without motion there is no sweep. The body reports no ground, and _sweptThisStep stays
    // false, so CollectPairs searches for its solid contacts itself.
    if (motion.SqrMagnitude() < 1e-14f) {
        body._restPosition = transform.Position();
        body._restValid = true;
        return;
    }
    body._sweptThisStep = true;

    // Standing still on the ground under the downward velocity (the dead, the healing, idle bots): the
    // sweep would find the same ground and move nothing.
    Collider* groundSelf = body._groundSelf.Get();
    Collider* groundOther = body._groundOther.Get();
    if (inPlace && wasGrounded && motion.x == 0.f && motion.z == 0.f && motion.y < 0.f &&
        groundSelf != nullptr && groundOther != nullptr && Participates(*groundSelf) &&
        Participates(*groundOther) && std::find(swept.begin(), swept.end(), groundSelf) != swept.end()) {
        body._grounded = true;
        // The ground pair is reported as if it had been swept into, so the contact goes on and no
        // new OnCollisionEnter is raised for it.
        _sweepContacts.push_back({groundSelf, groundOther});
        return;
    }

    // Reused between bodies and steps for the buffers inside; GatherReach clears an entry's lists
    // before filling them.
    thread_local std::vector<Reach> reaches;
    if (reaches.size() < swept.size()) {
        reaches.resize(swept.size());
    }
    const float reachDistance = motion.Magnitude() + body._skinWidth;
    for (std::size_t i = 0; i < swept.size(); ++i) {
        const auto* shape = static_cast<const btConvexShape*>(swept[i]->_shape.get());
        GatherReach(*_world, *this, body, swept[i]->GetGameObject().Layer(), *shape,
                    swept[i]->_object->getWorldTransform(), reachDistance, reaches[i]);
    }

    const float skin = body._skinWidth;
    // The height of a unit normal is the cosine of the slope. A limit of 45 degrees gives 0.707: a
    // slope of 30 degrees (0.866) is walkable, one of 60 degrees (0.5) is not.
    const float walkableY = std::cos(body._slopeLimit * Mathf::Deg2Rad);
    Vector3 offset;  // how far the body has moved this step
    Vector3 remaining = motion;
    // Each pass goes as far as the nearest hit and leaves the rest of the motion, bent along the
    // surface, for the next. Motion that remains after the last pass is dropped.
    for (int iteration = 0; iteration < MaxSlideIterations; ++iteration) {
        const float length = remaining.Magnitude();
        if (length < 1e-6f) {
            break;
        }
        const Vector3 direction = remaining / length;

        float nearest = 1.f;
        Vector3 normal;
        Collider* hitSelf = nullptr;
        Collider* hitOther = nullptr;
        for (std::size_t i = 0; i < swept.size(); ++i) {
            Collider* collider = swept[i];
            const auto* shape = static_cast<const btConvexShape*>(collider->_shape.get());
            btTransform from = collider->_object->getWorldTransform();
            // Bullet still has the pose from before the first slide; the slides so far are added
            // here instead of writing the transform each time.
            from.setOrigin(from.getOrigin() + ToBt(offset));
            btTransform to = from;
            to.setOrigin(from.getOrigin() + ToBt(remaining));
            SweepCallback callback(*this, body, collider->GetGameObject().Layer(), from.getOrigin(),
                                   to.getOrigin());
            SweepReach(*shape, from, to, reaches[i], callback);
            if (callback.hasHit() && callback.m_closestHitFraction < nearest) {
                nearest = callback.m_closestHitFraction;
                normal = FromBt(callback.m_hitNormalWorld).Normalized();
                hitSelf = collider;
                hitOther = ColliderOf(callback.m_hitCollisionObject);
            }
        }
        if (hitOther == nullptr) {
            offset += remaining;
            break;
        }
        _sweepContacts.push_back({hitSelf, hitOther});

        // Stop a skin short of the surface, measured along its normal.
        const float approach = std::max(-Vector3::Dot(direction, normal), 0.2f);
        // Backing off skin / approach along the path leaves one skin along the normal. Head on, a
        // hit at 0.5 of a 0.1 move with a skin of 0.01 travels 0.04. The floor of 0.2 on approach
        // limits the retreat to five skins at a grazing angle, and a negative result becomes zero
        // so that the body does not move backwards.
        const float travel = std::max(nearest * length - skin / approach, 0.f);
        offset += direction * travel;
        Vector3 leftover = direction * (length - travel);

        if (normal.y >= walkableY) {
            body._grounded = true;
            body._groundNormal = normal;
            body._groundSelf = hitSelf;
            body._groundOther = hitOther;
            // Walkable ground takes the downward part: standing never slides, walking follows the slope.
            leftover.y = std::max(leftover.y, 0.f);
            // Taking out the part that points into the slope turns level motion uphill. On a 30
            // degree slope with normal (-0.5, 0.866, 0), a leftover of (0.1, 0, 0) has into =
            // -0.05 and becomes (0.075, 0.043, 0).
            const float into = Vector3::Dot(leftover, normal);
            if (into < 0.f) {
                leftover -= normal * into;
            }
        } else {
            // A wall or a too-steep slope: horizontal motion slides along it without climbing, vertical
            // motion follows its plane.
            Vector3 horizontal{leftover.x, 0.f, leftover.z};
            // The normal is flattened first, because the full one would lift the body: on a 60
            // degree slope with normal (-0.866, 0.5, 0), level motion of 0.1 would gain 0.043 of
            // height. Against the flat normal (-1, 0, 0) that motion is removed instead.
            const Vector3 flatNormal = Vector3{normal.x, 0.f, normal.z}.Normalized();
            const float intoWall = Vector3::Dot(horizontal, flatNormal);
            if (intoWall < 0.f) {
                horizontal -= flatNormal * intoWall;
            }
            Vector3 vertical{0.f, leftover.y, 0.f};
            // Falling onto a steep slope slides down it: with the normal (-0.866, 0.5, 0), a fall
            // of (0, -0.05, 0) has intoPlane = -0.025 and becomes (-0.022, -0.0375, 0).
            const float intoPlane = Vector3::Dot(vertical, normal);
            if (intoPlane < 0.f) {
                vertical -= normal * intoPlane;
            }
            leftover = horizontal + vertical;
        }
        remaining = leftover;
    }

    if (offset.SqrMagnitude() > 0.f) {
        transform.SetPosition(transform.Position() + offset);
        // Every collider of the body follows, its triggers and unswept meshes included.
        for (Collider* collider : colliders) {
            // Placed now rather than at the next sync, since the bodies still to move and
            // CollectPairs read Bullet's poses.
            SyncCollider(*collider);
        }
    }
    body._restPosition = transform.Position();
    body._restValid = true;
}

// ---- pairs and events ------------------------------------------------------------------------------

bool PhysicsWorld::Pair::operator<(const Pair& o) const {
    // Orders by instance id, first side first, so events go out in an order that does not depend
    // on memory addresses. CollectPairs puts the lower id in a.
    const int ia = a->InstanceId();
    const int oa = o.a->InstanceId();
    if (ia != oa) {
        return ia < oa;
    }
    return b->InstanceId() < o.b->InstanceId();
}

namespace {

// A capsule or sphere as a segment and a radius; false for other shapes.
bool RoundShape(const btCollisionObject& object, btVector3& a, btVector3& b, float& radius) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    a = b = pose.getOrigin();
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            radius = static_cast<const btSphereShape*>(shape)->getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const btVector3 half = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
            a -= half;
            b += half;
            radius = capsule->getRadius();
            return true;
        }
        default:
            return false;
    }
}

// The gap between the surfaces of a capsule or sphere and a box, sphere or capsule (at most zero when they
// touch or overlap); false, and nothing set, for other shapes.
bool SurfaceGap(const btCollisionObject& round, const btCollisionObject& other, float& gap) {
    btVector3 a;
    btVector3 b;
    float radius = 0.f;
    // The first argument has to be the round one. A box against a sphere gives false here although
    // the reverse order is solved, and Gap then asks Bullet.
    if (!RoundShape(round, a, b, radius)) {
        return false;
    }
    btVector3 oa;
    btVector3 ob;
    float otherRadius = 0.f;
    if (RoundShape(other, oa, ob, otherRadius)) {
        // Distance between the inner segments less both radii: 1.2 apart with radii of 0.5 each
        // leaves a gap of 0.2, and 0.9 apart gives -0.1, an overlap.
        gap = CapsuleSweep::SegmentDistance(a, b, oa, ob) - radius - otherRadius;
        return true;
    }
    if (other.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btTransform inverse = other.getWorldTransform().inverse();
        const btVector3 half =
            static_cast<const btBoxShape*>(other.getCollisionShape())->getHalfExtentsWithMargin();
        gap = CapsuleSweep::SegmentBoxDistance(inverse(a), inverse(b), half) - radius;
        return true;
    }
    return false;
}

}  // namespace

// Finds the triggers a capsule or sphere overlaps, by distance formulas where the pair allows it.
// False means the shape is not round and nothing was added, so CollectPairs must run its general
// contact test.
bool PhysicsWorld::FindTriggersSolved(Collider& self, const std::function<bool(const Collider&)>& accept,
                                      std::vector<Pair>& triggers) {
    btVector3 a;
    btVector3 b;
    float radius = 0.f;
    const btCollisionObject& object = *self._object;
    if (!RoundShape(object, a, b, radius)) {
        return false;
    }
    btVector3 min;
    btVector3 max;
    self._shape->getAabb(object.getWorldTransform(), min, max);
    thread_local std::vector<const btCollisionObject*> found;
    found.clear();
    ProxyCollector collector(found);
    _broadphase->aabbTest(min, max, collector);
    for (const btCollisionObject* candidate : found) {
        Collider* other = ColliderOf(candidate);
        if (candidate == &object || other == nullptr || !accept(*other)) {
            continue;
        }
        if (Gap(self, *other) <= 0.f) {
            Collider* x = &self;
            Collider* y = other;
            if (y->InstanceId() < x->InstanceId()) {
                std::swap(x, y);
            }
            triggers.push_back({x, y});
        }
    }
    return true;
}

// Surface distance between two colliders, negative when they overlap. Bullet measures the pairs
// that SurfaceGap cannot; if it reports no point, the largest float stands for far apart.
float PhysicsWorld::Gap(Collider& self, Collider& other) {
    float gap = 0.f;
    if (SurfaceGap(*self._object, *other._object, gap)) {
        return gap;
    }
    ContactCollector pair(self._object.get());
    pair.accept = [&other](const Collider& c) { return &c == &other; };
    pair.m_closestDistanceThreshold = 0.1f;
    _world->contactPairTest(self._object.get(), other._object.get(), pair);
    return pair.found.empty() ? std::numeric_limits<float>::max() : pair.found.front().distance;
}

// Joins the per-body lists into one. Step must have refreshed _bodyColliders for the present
// membership first, since the joined copy is then kept until the counter changes again.
const std::vector<Collider*>& PhysicsWorld::BodyCollidersInOrder() {
    if (_orderedMembership != _membership) {
        _orderedMembership = _membership;
        _orderedBodyColliders.clear();
        for (const auto& list : _bodyColliders) {
            _orderedBodyColliders.insert(_orderedBodyColliders.end(), list.begin(), list.end());
        }
    }
    return _orderedBodyColliders;
}

// Gathers the pairs that hold after the moves: contacts from the sweeps, older contacts that are
// still close, then overlaps found from the colliders under bodies. Both results leave sorted and
// without duplicates, as Step compares them.
void PhysicsWorld::CollectPairs(std::vector<Pair>& triggers, std::vector<Pair>& contacts) {
    const auto add = [](std::vector<Pair>& into, Collider* x, Collider* y) {
        // Lower id first, so colliders 7 and 3 give the pair (3, 7) whichever of them found the
        // other.
        if (y->InstanceId() < x->InstanceId()) {
            std::swap(x, y);
        }
        into.push_back({x, y});
    };

    // A swept body's solid colliders touched what their sweeps ran into (the ground, under the constant
    // downward velocity, every step). A contact it did not run into this step lasts while the two stay
    // within the contact distance.
    for (const Pair& hit : _sweepContacts) {
        if (Participates(*hit.a) && Participates(*hit.b)) {
            add(contacts, hit.a, hit.b);
        }
    }
    std::sort(contacts.begin(), contacts.end());
    for (const Pair& previous : _contactPairs) {
        Collider* mine = nullptr;
        for (Collider* side : {previous.a, previous.b}) {
            // Looks for a solid side whose body was swept this step. Without one, the pair is left
            // to the overlap search below, which looks for contacts of unswept bodies anyway.
            const KinematicBody* body = side->AttachedBody();
            if (body != nullptr && body->_sweptThisStep && !side->IsTrigger()) {
                mine = side;
            }
        }
        if (mine == nullptr || std::binary_search(contacts.begin(), contacts.end(), previous)) {
            continue;
        }
        Collider* other = mine == previous.a ? previous.b : previous.a;
        // The sweep stops one skin away, so a limit of two skins, 0.02 for a skin of 0.01, keeps a
        // resting contact alive through small changes.
        if (Gap(*mine, *other) <= mine->AttachedBody()->_skinWidth * 2.f) {
            contacts.push_back(previous);
        }
    }

    // Overlaps. Only colliders under a body ask, so a pair of two static colliders never counts and static
    // triggers are found from the body side. A swept body's solid collider only looks for triggers (its
    // contacts came from the sweep); everything else looks for both.
    for (Collider* self : BodyCollidersInOrder()) {
        if (!Participates(*self) || !self->IsConvex()) {
            continue;
        }
        const KinematicBody* body = self->AttachedBody();
        if (body == nullptr) {
            continue;
        }
        // A trigger carried by a swept body was not swept itself, so it still has to search for
        // solids as well as triggers.
        const bool triggersOnly = body->_sweptThisStep && !self->IsTrigger();
        ContactCollector collector(self->_object.get());
        const int layer = self->GetGameObject().Layer();
        collector.accept = [this, body, layer, triggersOnly](const Collider& other) {
            return (!triggersOnly || other.IsTrigger()) && Participates(other) &&
                   other.AttachedBody() != body && LayersCollide(layer, other.GetGameObject().Layer());
        };
        const float contactThreshold = body->_skinWidth * 2.f;
        if (triggersOnly && FindTriggersSolved(*self, collector.accept, triggers)) {
            continue;
        }
        collector.m_closestDistanceThreshold = triggersOnly ? 0.f : contactThreshold;
        _world->contactTest(self->_object.get(), collector);

        for (const auto& f : collector.found) {
            if (self->IsTrigger() || f.other->IsTrigger()) {
                if (f.distance <= 0.f) {
                    add(triggers, self, f.other);
                }
            } else if (f.distance <= contactThreshold) {
                add(contacts, self, f.other);
            }
        }
    }
    std::sort(triggers.begin(), triggers.end());
    // When both colliders belong to bodies the pair can be found from either side; the sort brings
    // the copies together for unique to remove.
    triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
    std::sort(contacts.begin(), contacts.end());
    contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
}

// Calls one side's components, first on the collider's object and then on the body's object if
// that is another one. It stops once either collider leaves the world, and its result decides
// whether the other side hears at all.
bool PhysicsWorld::DeliverTo(Collider& self, Collider& other, std::string_view callback,
                             const std::function<void(Component&)>& call) {
    GameObject* receivers[2] = {&self.GetGameObject(), nullptr};
    if (KinematicBody* body = self.AttachedBody();
        body != nullptr && &body->GetGameObject() != receivers[0]) {
        receivers[1] = &body->GetGameObject();
    }
    for (GameObject* receiver : receivers) {
        if (receiver == nullptr) {
            continue;
        }
        // A callback may add components; those hear from the next step on.
        std::vector<Component*> components;
        components.reserve(receiver->Components().size());
        for (const auto& c : receiver->Components()) {
            components.push_back(c.get());
        }
        for (Component* component : components) {
            if (!Participates(self) || !Participates(other)) {
                return false;
            }
            // A receiver that throws is logged; the other receivers of this step still hear of it.
            if (component->IsAlive() && component->IsActiveAndEnabled()) {
                CallbackGuard::Run(*component, callback, [&] { call(*component); });
            }
        }
    }
    return Participates(self) && Participates(other);
}

void PhysicsWorld::DeliverTriggerExits(const std::vector<Pair>& exits) {
    for (const Pair& pair : exits) {
        // An earlier callback in this step may have taken one of them out of the world; such a
        // pair is passed over in silence.
        if (!Participates(*pair.a) || !Participates(*pair.b)) {
            continue;
        }
        if (DeliverTo(*pair.a, *pair.b, "OnTriggerExit",
                      [&pair](Component& c) { c.OnTriggerExit(*pair.b); })) {
            DeliverTo(*pair.b, *pair.a, "OnTriggerExit", [&pair](Component& c) { c.OnTriggerExit(*pair.a); });
        }
    }
}

void PhysicsWorld::DeliverTriggerEnters(const std::vector<Pair>& enters) {
    for (const Pair& pair : enters) {
        if (!Participates(*pair.a) || !Participates(*pair.b)) {
            continue;
        }
        if (DeliverTo(*pair.a, *pair.b, "OnTriggerEnter",
                      [&pair](Component& c) { c.OnTriggerEnter(*pair.b); })) {
            DeliverTo(*pair.b, *pair.a, "OnTriggerEnter",
                      [&pair](Component& c) { c.OnTriggerEnter(*pair.a); });
        }
    }
}

void PhysicsWorld::DeliverCollisionEnters(const std::vector<Pair>& enters) {
    for (const Pair& pair : enters) {
        if (!Participates(*pair.a) || !Participates(*pair.b)) {
            continue;
        }
        // The contact as seen from a: the nearest points between the two shapes now.
        ContactCollector collector(pair.a->_object.get());
        Collider* target = pair.b;
        collector.accept = [target](const Collider& other) { return &other == target; };
        // Wider than two skins of the default width, so a pair that stopped just short of touching
        // still yields a point and a normal.
        collector.m_closestDistanceThreshold = 0.1f;
        _world->contactTest(pair.a->_object.get(), collector);
        Collision forA{pair.b, &pair.b->GetGameObject(), pair.a, {}, Vector3::Up()};
        Collision forB{pair.a, &pair.a->GetGameObject(), pair.b, {}, Vector3::Down()};
        if (!collector.found.empty()) {
            const auto& contact = collector.found.front();
            forA.point = contact.pointOnOther;
            forA.normal = contact.normalTowardsSelf;
            // For b the other collider is a, so its point lies on a's surface. With a 0.02 above a
            // floor b at y = 0, a is told y = 0 with normal up and b is told y = 0.02 with normal
            // down.
            forB.point = contact.PointOnSelf();
            forB.normal = -contact.normalTowardsSelf;
        } else {
            // Apart again by the end of the step (a kinematic body moved through it): where the sweep met.
            for (const SweepTouch& touch : _sweepTouches) {
                if (touch.pair.a == pair.a && touch.pair.b == pair.b) {
                    forA.point = forB.point = touch.point;
                    forA.normal = touch.normal;
                    forB.normal = -touch.normal;
                    break;
                }
                // Touches keep the swept collider first, whatever its id, so the pair may be the
                // other way round and the normal then changes sign.
                if (touch.pair.a == pair.b && touch.pair.b == pair.a) {
                    forA.point = forB.point = touch.point;
                    forA.normal = -touch.normal;
                    forB.normal = touch.normal;
                    break;
                }
            }
        }
        if (DeliverTo(*pair.a, *pair.b, "OnCollisionEnter",
                      [&forA](Component& c) { c.OnCollisionEnter(forA); })) {
            DeliverTo(*pair.b, *pair.a, "OnCollisionEnter",
                      [&forB](Component& c) { c.OnCollisionEnter(forB); });
        }
    }
}

// ---- queries ---------------------------------------------------------------------------------------

namespace {

bool Accepts(const Collider& collider, const PhysicsWorld::QueryFilter& filter) {
    if (collider.IsTrigger() && !filter.hitTriggers) {
        return false;
    }
    const GameObject& object = collider.GetGameObject();
    if (((filter.layerMask >> object.Layer()) & 1) == 0) {
        return false;
    }
    return filter.ignore == nullptr || !IsUnder(object, filter.ignore);
}

// The nearest hit along a ray. It walks the broadphase trees nearest box first and passes over every box
// that begins beyond the nearest hit so far: Bullet's own walk visits every box the whole ray crosses,
// which in a dense field is most of the cost.
class NearestRay {
  public:
    NearestRay(const PhysicsWorld::QueryFilter& filter, const btVector3& from, const btVector3& to)
        : _filter(filter), _from(from), _to(to) {
        const btVector3 span = to - from;
        for (int i = 0; i < 3; ++i) {
            // The division is done once per axis. An axis without motion gets infinity: its slab
            // then gives -inf and +inf when the start lies inside it, which limits nothing, and
            // twice the same infinity when it lies outside, which is a miss.
            _inverse[i] = span[i] != 0.f ? 1.f / span[i] : std::numeric_limits<float>::infinity();
        }
    }

    void Walk(const btDbvtBroadphase& broadphase) {
        for (const btDbvt& set : broadphase.m_sets) {
            // Bullet's broadphase keeps two trees; a hit found in the first already shortens the
            // search in the second.
            float at = 0.f;
            if (set.m_root != nullptr && Enters(set.m_root->volume, at)) {
                Walk(set.m_root, at);
            }
        }
    }

    const btCollisionObject* object = nullptr;
    float fraction = 1.f;
    btVector3 normal{0.f, 0.f, 0.f};

  private:
    // Where the ray enters the box, as a fraction; false when it misses it or enters past the nearest hit.
    bool Enters(const btDbvtVolume& box, float& at) const {
        float enter = 0.f;
        // The range ends at the nearest hit so far, so with a hit at 0.3 a box entered at 0.4 is
        // refused. A ray starting inside a box enters it at 0.
        float leave = fraction;
        for (int i = 0; i < 3; ++i) {
            float t0 = (box.Mins()[i] - _from[i]) * _inverse[i];
            float t1 = (box.Maxs()[i] - _from[i]) * _inverse[i];
            if (std::isnan(t0) || std::isnan(t1)) {
                // Parallel to this slab and on its edge: in when within it.
                if (_from[i] < box.Mins()[i] || _from[i] > box.Maxs()[i]) {
                    return false;
                }
                continue;
            }
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) {
                return false;
            }
        }
        at = enter;
        return true;
    }

    void Walk(const btDbvtNode* root, float rootAt) {
        thread_local std::vector<std::pair<const btDbvtNode*, float>> stack;
        stack.clear();
        stack.emplace_back(root, rootAt);
        while (!stack.empty()) {
            const auto [node, at] = stack.back();
            stack.pop_back();
            // Checked again on taking it out, since a hit found after it was pushed may now be
            // nearer than this box.
            if (at > fraction) {
                continue;
            }
            if (node->isleaf()) {
                Test(static_cast<const btCollisionObject*>(
                    static_cast<const btDbvtProxy*>(node->data)->m_clientObject));
                continue;
            }
            float at0 = 0.f;
            float at1 = 0.f;
            const bool in0 = Enters(node->childs[0]->volume, at0);
            const bool in1 = Enters(node->childs[1]->volume, at1);
            // The nearer child is looked at first, so it goes on last.
            if (in0 && in1) {
                const bool firstNearer = at0 <= at1;
                stack.emplace_back(firstNearer ? node->childs[1] : node->childs[0], firstNearer ? at1 : at0);
                stack.emplace_back(firstNearer ? node->childs[0] : node->childs[1], firstNearer ? at0 : at1);
            } else if (in0) {
                stack.emplace_back(node->childs[0], at0);
            } else if (in1) {
                stack.emplace_back(node->childs[1], at1);
            }
        }
    }

    void Test(const btCollisionObject* candidate) {
        const Collider* c = ColliderOf(candidate);
        if (c == nullptr || !Accepts(*c, _filter)) {
            return;
        }
        if (PrimitiveRay::Solves(*candidate)) {
            PrimitiveRay::Hit hit{};
            if (PrimitiveRay::Cast(*candidate, _from, _to, hit) && hit.fraction < fraction) {
                Keep(candidate, hit.fraction, hit.normal);
            }
            return;
        }
        btCollisionWorld::ClosestRayResultCallback callback(_from, _to);
        callback.m_closestHitFraction = fraction;
        btTransform from;
        from.setIdentity();
        from.setOrigin(_from);
        btTransform to = from;
        to.setOrigin(_to);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(candidate),
                                        candidate->getCollisionShape(), candidate->getWorldTransform(),
                                        callback);
        if (callback.hasHit() && callback.m_closestHitFraction < fraction) {
            Keep(candidate, callback.m_closestHitFraction, callback.m_hitNormalWorld);
        }
    }

    void Keep(const btCollisionObject* hitObject, float hitFraction, const btVector3& hitNormal) {
        object = hitObject;
        fraction = hitFraction;
        normal = hitNormal;
    }

    const PhysicsWorld::QueryFilter& _filter;
    btVector3 _from;
    btVector3 _to;
    btVector3 _inverse;
};

// Every hit along a ray, through Bullet's walk. Boxes, spheres and capsules are solved in closed form as
// the broadphase hands them over (its filter is the one place Bullet does); meshes go through Bullet.
struct AllRays : btCollisionWorld::AllHitsRayResultCallback {
    AllRays(const PhysicsWorld::QueryFilter& filter, btVector3 from, btVector3 to)
        : AllHitsRayResultCallback(from, to), _filter(filter) {}
    // Does work as well as filtering: false after a closed-form cast keeps Bullet from testing the
    // shape a second time. The list is mutable because Bullet declares this method const.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Collider* c = ColliderOf(object);
        if (c == nullptr || !Accepts(*c, _filter)) {
            return false;
        }
        if (!PrimitiveRay::Solves(*object)) {
            return true;
        }
        PrimitiveRay::Hit hit{};
        if (PrimitiveRay::Cast(*object, m_rayFromWorld, m_rayToWorld, hit)) {
            solved.push_back({object, hit});
        }
        return false;
    }
    const PhysicsWorld::QueryFilter& _filter;
    struct Solved {
        const btCollisionObject* object;
        PrimitiveRay::Hit hit;
    };
    mutable std::vector<Solved> solved;
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const PhysicsWorld::QueryFilter& filter, const std::vector<const Collider*>& startInside,
                 btVector3 from, btVector3 to)
        : ClosestConvexResultCallback(from, to), _filter(filter), _startInside(startInside) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return c != nullptr && Accepts(*c, _filter) &&
               std::find(_startInside.begin(), _startInside.end(), c) == _startInside.end();
    }
    const PhysicsWorld::QueryFilter& _filter;
    const std::vector<const Collider*>& _startInside;
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, const QueryFilter& filter,
                           RaycastHit& hit) {
    const float length = std::min(maxDistance, MaxQueryDistance);
    // Written as a negation so that a distance that is not a number is refused along with zero and
    // negative ones. An infinite distance was already cut to MaxQueryDistance above.
    if (direction.SqrMagnitude() == 0.f || !(length > 0.f)) {
        return false;
    }
    SyncForQuery();
    const Vector3 unit = direction.Normalized();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * length);
    NearestRay ray(filter, from, to);
    ray.Walk(static_cast<const btDbvtBroadphase&>(*_broadphase));
    if (ray.object == nullptr) {
        return false;
    }
    hit.collider = ColliderOf(ray.object);
    // The ray was built with a unit direction, so a fraction of 0.25 over a length of 40 is 10
    // world units, whatever the length of the caller's direction.
    hit.distance = ray.fraction * length;
    hit.point = origin + unit * hit.distance;
    hit.normal = FromBt(ray.normal).Normalized();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 const QueryFilter& filter) {
    std::vector<RaycastHit> hits;
    const float length = std::min(maxDistance, MaxQueryDistance);
    if (direction.SqrMagnitude() == 0.f || !(length > 0.f)) {
        return hits;
    }
    SyncForQuery();
    const Vector3 unit = direction.Normalized();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * length);
    AllRays callback(filter, from, to);
    _world->rayTest(from, to, callback);
    // Joins the hits solved in closed form to those from Bullet. The list of points is not
    // extended, because points are worked out from the fractions below.
    for (const AllRays::Solved& s : callback.solved) {
        callback.m_collisionObjects.push_back(s.object);
        callback.m_hitFractions.push_back(s.hit.fraction);
        callback.m_hitNormalWorld.push_back(s.hit.normal);
    }
    for (int i = 0; i < callback.m_collisionObjects.size(); ++i) {
        Collider* collider = ColliderOf(callback.m_collisionObjects[i]);
        const float distance = callback.m_hitFractions[i] * length;
        // A mesh answers once per triangle crossed; keep each collider's nearest.
        auto same = std::find_if(hits.begin(), hits.end(),
                                 [collider](const RaycastHit& h) { return h.collider == collider; });
        if (same != hits.end() && same->distance <= distance) {
            continue;
        }
        RaycastHit hit{origin + unit * distance, FromBt(callback.m_hitNormalWorld[i]).Normalized(), distance,
                       collider};
        if (same != hits.end()) {
            *same = hit;
        } else {
            hits.push_back(hit);
        }
    }
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              const QueryFilter& filter, RaycastHit& hit) {
    const float length = std::min(maxDistance, MaxQueryDistance);
    if (direction.SqrMagnitude() == 0.f || !(length > 0.f) || !(radius > 0.f)) {
        return false;
    }
    SyncForQuery();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform from;
    from.setIdentity();
    from.setOrigin(ToBt(origin));
    probe.setWorldTransform(from);

    // Colliders overlapped at the start could answer at once with a fraction of zero and hide what
    // lies ahead.
    std::vector<const Collider*> startInside;
    ContactCollector inside(&probe);
    inside.accept = [this, &filter](const Collider& c) { return Accepts(c, filter); };
    _world->contactTest(&probe, inside);
    for (const auto& f : inside.found) {
        if (f.distance <= 0.f) {
            startInside.push_back(f.other);
        }
    }

    const Vector3 unit = direction.Normalized();
    btTransform to = from;
    to.setOrigin(ToBt(origin + unit * length));
    ClosestSweep callback(filter, startInside, from.getOrigin(), to.getOrigin());
    _world->convexSweepTest(&sphere, from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    hit.collider = ColliderOf(callback.m_hitCollisionObject);
    // How far the centre travels, not how far away the surface is: a sphere of radius 0.5 heading
    // straight for a wall 10 away stops at about 9.5.
    hit.distance = callback.m_closestHitFraction * length;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = FromBt(callback.m_hitNormalWorld).Normalized();
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, const QueryFilter& filter) {
    std::vector<Collider*> result;
    if (!(radius >= 0.f)) {
        return result;
    }
    SyncForQuery();
    // A radius of zero is allowed and acts almost as a point; it is raised to 0.0001 so that the
    // probe has some size.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(ToBt(center));
    probe.setWorldTransform(pose);
    ContactCollector collector(&probe);
    collector.accept = [this, &filter](const Collider& c) { return Participates(c) && Accepts(c, filter); };
    _world->contactTest(&probe, collector);
    for (const auto& f : collector.found) {
        if (f.distance <= 0.f) {
            result.push_back(f.other);
        }
    }
    // The contact test promises no order; sorting by slot gives the order in which the colliders
    // were enabled.
    std::sort(result.begin(), result.end(),
              [](const Collider* a, const Collider* b) { return a->_registration < b->_registration; });
    return result;
}

}  // namespace engine
