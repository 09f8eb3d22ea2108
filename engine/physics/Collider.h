#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class KinematicBody;
class PhysicsWorld;

// Axis-aligned box in world space.
struct Bounds {
    Vector3 min;
    Vector3 max;

    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
    bool Contains(Vector3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

// A shape in the collision world, placed by its object's transform (world position, rotation and scale)
// plus its own centre. The collider takes part in the world only while it is enabled and its object is
// active; while not, it blocks nothing, is hit by no query and raises no event, and the pairs it was in
// are dropped without an exit event.
//
// Events go out after each fixed step (after FixedUpdate and the body moves), exits first, then enters,
// then collision enters, each list in the order its colliders were made. They reach the active, enabled
// components of the collider's object and, when its body sits on an ancestor, of the body's object too;
// the older collider's side of a pair hears first.
// - OnTriggerEnter / OnTriggerExit: a trigger and another collider (trigger or not) began or stopped
//   overlapping. Like the engine the game was written for, a pair only counts when at least one of the
//   two is attached to a KinematicBody: static triggers (pick-ups, jump zones) do not see static
//   geometry. A trigger volume that must see static props (an explosion) carries a kinematic body.
//   Switching a trigger on over a collider, or placing it there, is an enter at the next step.
// - OnCollisionEnter: a body's solid collider began touching another solid collider (see KinematicBody).
// A collider disabled, deactivated or destroyed while in a pair reports no exit, to either side, and one
// switched off inside a callback hears and causes nothing more in that step. Changing layers or the
// layer matrix takes effect at the next step.
class Collider : public Component, private TransformWatcher {
  public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);

    // The body that moves this collider: the KinematicBody on its object or on the nearest ancestor that
    // has one, while that body is enabled; null for static geometry. Found again whenever a body is
    // enabled or disabled (not when the collider is moved under another parent).
    KinematicBody* AttachedBody() const;

    // World-space bounds of the shape as placed now.
    Bounds GetBounds() const;

    bool CompareTag(std::string_view tag) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    // The shape in the collider's local frame (centre applied by the caller), at the given world scale.
    virtual std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const = 0;
    virtual Vector3 LocalCenter() const = 0;
    // Meshes cannot be swept: a body moves only its convex colliders.
    virtual bool IsConvex() const { return true; }
    // A shape parameter changed: the Bullet shape is rebuilt at the next sync.
    void MarkShapeDirty();

  private:
    friend class PhysicsWorld;

    void OnTransformMoved() override;

    bool _isTrigger = false;
    bool _shapeDirty = true;
    std::shared_ptr<PhysicsWorld> _world;  // set while registered
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;
    int _registration = -1;   // slot in the world's collider list
    Vector3 _syncedPosition;  // the pose the Bullet object was last placed at
    Quaternion _syncedRotation;
    Vector3 _syncedScale;
    bool _synced = false;
    bool _watching = false;  // its transform tells it of moves
    int _movedSlot = -1;     // slot in the world's list of colliders to place again, while in it
    // A transform on its chain places itself from values watchers do not hear of: placed at every sync.
    bool _placedEverySync = false;
    mutable KinematicBody* _body = nullptr;  // cached; valid while _bodyEpoch matches the world's
    mutable std::uint64_t _bodyEpoch = 0;
};

class BoxCollider final : public Collider {
  public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    // Full size along the local axes.
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 LocalCenter() const override { return _center; }

  private:
    Vector3 _center;
    Vector3 _size = Vector3::One();
};

class SphereCollider final : public Collider {
  public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 LocalCenter() const override { return _center; }

  private:
    Vector3 _center;
    float _radius = 0.5f;
};

// Height is the full length, the end caps included; it is never shorter than the diameter.
class CapsuleCollider final : public Collider {
  public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction direction);

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 LocalCenter() const override { return _center; }

  private:
    Vector3 _center;
    float _radius = 0.5f;
    float _height = 2.f;
    Direction _direction = Direction::Y;
};

// Static triangle mesh (map geometry). Vertices are in the object's local space; three indices per
// triangle. It blocks bodies and queries but is never swept itself, even under a body.
class MeshCollider final : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;

    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 LocalCenter() const override { return Vector3::Zero(); }
    bool IsConvex() const override { return false; }

  private:
    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
};

}  // namespace engine
