/*
 * Ties colliders to the physics world and builds their Bullet shapes. Enabling a collider makes it
 * watch its transform and registers it with the current world; disabling undoes both. While
 * registered, a moved transform or a changed dimension is reported through MarkMoved, and
 * GetBounds asks the world to sync before it reads the Bullet object. The derived classes store
 * unscaled dimensions and turn them into a shape in BuildShape, which takes the scale as an
 * argument.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// ---- Collider --------------------------------------------------------------------------------------

Collider::Collider() = default;

// Covers a collider destroyed without OnDisable. After OnDisable the world is null and _watching
// is false, so neither branch runs.
Collider::~Collider() {
    if (_world) {
        _world->Unregister(*this);
    }
    if (_watching) {
        GetTransform().RemoveWatcher(*this);
    }
}

void Collider::MarkShapeDirty() {
    // Set even without a world, so a change made while disabled is not lost.
    _shapeDirty = true;
    if (_world) {
        _world->MarkMoved(*this);
    }
}

void Collider::OnTransformMoved() {
    if (_world) {
        _world->MarkMoved(*this);
    }
}

void Collider::SetIsTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
}

// Remembers the answer for as long as the world's BodyEpoch stays the same, a null answer
// included. Without a world nothing is cached and each call walks the hierarchy.
KinematicBody* Collider::AttachedBody() const {
    const std::uint64_t epoch = _world ? _world->BodyEpoch() : 0;
    if (_world && _bodyEpoch == epoch) {
        return _body;
    }
    // Only a body taking part in the world moves colliders; a disabled one leaves them static.
    KinematicBody* found = nullptr;
    // Starts at the collider's own object and stops at the first body found. If that body is
    // unregistered the answer is null, even when an active body sits further up.
    for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->Parent()) {
        if (KinematicBody* body = o->GetComponent<KinematicBody>()) {
            found = body->_registration >= 0 ? body : nullptr;
            break;
        }
    }
    if (_world) {
        _body = found;
        _bodyEpoch = epoch;
    }
    return found;
}

Bounds Collider::GetBounds() const {
    if (_world) {
        _world->SyncMoved();
    }
    // Without a Bullet object or shape the bounds shrink to a point at the transform's position.
    if (!_object || !_shape) {
        const Vector3 p = GetTransform().Position();
        return {p, p};
    }
    btVector3 min;
    btVector3 max;
    _shape->getAabb(_object->getWorldTransform(), min, max);
    return {{min.x(), min.y(), min.z()}, {max.x(), max.y(), max.z()}};
}

bool Collider::CompareTag(std::string_view tag) const {
    return GetGameObject().CompareTag(tag);
}

void Collider::OnEnable() {
    // The flag keeps the watcher from being added twice and tells OnDisable and the destructor
    // whether there is one to remove.
    if (!_watching) {
        GetTransform().AddWatcher(*this);
        _watching = true;
    }
    _world = PhysicsWorld::Current();
    _world->Register(*this);
}

void Collider::OnDisable() {
    if (_world) {
        _world->Unregister(*this);
        _world.reset();
    }
    if (_watching) {
        GetTransform().RemoveWatcher(*this);
        _watching = false;
    }
}

void Collider::OnDestroy() {
    // A Bullet collision object refers to its shape by plain pointer, so the object is released
    // before the shape.
    _object.reset();
    _shape.reset();
}

// ---- primitives ------------------------------------------------------------------------------------

void BoxCollider::SetCenter(Vector3 center) {
    _center = center;
    MarkShapeDirty();
}

void BoxCollider::SetSize(Vector3 size) {
    // Zero is accepted; a negative component leaves the old size in place.
    if (size.x < 0.f || size.y < 0.f || size.z < 0.f) {
        Log::Error("[BoxCollider] Size must not be negative on {0}", Name());
        return;
    }
    _size = size;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vector3 scale) const {
    // Bullet takes half extents. A size of (4, 0.1, 4) at scale 1 has a smallest half of 0.05 and
    // so a margin of 0.025; a unit cube would get 0.25 and is held to 0.04.
    const Vector3 half = Vector3::Scale(_size, scale) * 0.5f;
    const float smallest = std::min({half.x, half.y, half.z});
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet rounds a box's corners by its margin; thin boxes (walls, floors) need a thin margin.
    box->setMargin(std::clamp(smallest * 0.5f, 0.0001f, 0.04f));
    return box;
}

void SphereCollider::SetCenter(Vector3 center) {
    _center = center;
    MarkShapeDirty();
}

void SphereCollider::SetRadius(float radius) {
    if (radius < 0.f) {
        Log::Error("[SphereCollider] Radius must not be negative on {0}", Name());
        return;
    }
    _radius = radius;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vector3 scale) const {
    // A sphere cannot stretch, so the largest scale axis counts: radius 0.5 at scale (1, 2, 1)
    // becomes 1. The lower bound keeps the radius above zero.
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(_radius * s, 0.0001f));
}

void CapsuleCollider::SetCenter(Vector3 center) {
    _center = center;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius < 0.f) {
        Log::Error("[CapsuleCollider] Radius must not be negative on {0}", Name());
        return;
    }
    _radius = radius;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float height) {
    if (height < 0.f) {
        Log::Error("[CapsuleCollider] Height must not be negative on {0}", Name());
        return;
    }
    _height = height;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(Direction direction) {
    _direction = direction;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 scale) const {
    float axisScale = scale.y;
    float radiusScale = std::max(scale.x, scale.z);
    if (_direction == Direction::X) {
        axisScale = scale.x;
        radiusScale = std::max(scale.y, scale.z);
    } else if (_direction == Direction::Z) {
        axisScale = scale.z;
        radiusScale = std::max(scale.x, scale.y);
    }
    const float radius = std::max(_radius * radiusScale, 0.0001f);
    // _height includes both round ends, while Bullet wants the cylinder between them. Along Y,
    // radius 0.5 and height 2 at scale (1, 1.5, 2) give radius 1, height 3 and cylinder 1. A
    // height shorter than the two ends gives 0, which is a sphere.
    const float cylinder = std::max(_height * axisScale - 2.f * radius, 0.f);
    switch (_direction) {
        case Direction::X:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case Direction::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        case Direction::Y:
            break;
    }
    // Bullet's plain capsule stands along Y.
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

// ---- mesh ------------------------------------------------------------------------------------------

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    // Both checks fall through with empty arrays instead of returning, so bad input replaces the
    // previous mesh with none.
    if (indices.size() % 3 != 0) {
        Log::Error("[MeshCollider] {0}: {1} indices do not make whole triangles; mesh cleared", Name(),
                   indices.size());
        vertices.clear();
        indices.clear();
    }
    const int count = static_cast<int>(vertices.size());
    // Bullet reads vertices by these indices without checking them. Passing this test also proves
    // that a mesh with indices has vertices, which MeshStorage relies on when it calls front().
    if (std::any_of(indices.begin(), indices.end(), [count](int i) { return i < 0 || i >= count; })) {
        Log::Error("[MeshCollider] {0}: an index lies outside the {1} vertices; mesh cleared", Name(), count);
        vertices.clear();
        indices.clear();
    }
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    MarkShapeDirty();
}

namespace {

// The triangles a mesh shape reads, owned by the shape so that a new mesh set on the collider never pulls
// data from under a shape still in the world. A base, so it outlives the Bullet shape built over it.
struct MeshStorage {
    // The array keeps raw pointers into this object's own copies, hence `this->` rather than the
    // parameters. Members initialise in declaration order, so `array` must stay declared after
    // both vectors.
    MeshStorage(const std::vector<Vector3>& vertices, const std::vector<int>& indices, Vector3 scale)
        : vertices(vertices),
          indices(indices),
          array(static_cast<int>(this->indices.size() / 3), this->indices.data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(this->vertices.size()),
                &this->vertices.front().x, static_cast<int>(sizeof(Vector3))) {
        // Must be set here, because the Bullet base built next computes its tree from the scaled
        // vertices.
        array.setScaling(btVector3(scale.x, scale.y, scale.z));
    }
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
};

struct OwnedMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
    // The `true` asks Bullet for a quantised, more compact bounding volume tree.
    OwnedMeshShape(const std::vector<Vector3>& vertices, const std::vector<int>& indices, Vector3 scale)
        : MeshStorage(vertices, indices, scale), btBvhTriangleMeshShape(&array, true) {}
};

}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vector3 scale) const {
    // A collider without triangles still gets a valid shape, one that collides with nothing.
    if (_indices.empty()) {
        return std::make_unique<btEmptyShape>();
    }
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are handed to Bullet as float triples");
    return std::make_unique<OwnedMeshShape>(_vertices, _indices, scale);
}

}  // namespace engine
