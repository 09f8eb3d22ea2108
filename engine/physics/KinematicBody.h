#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class PhysicsWorld;

// The rigid body of a character (or of anything the game moves): its object and children's colliders
// move with it. There is no gravity and no response to forces; rotation is never changed by physics.
//
// - Moved by velocity (the default): each fixed step the body's solid convex colliders are swept by
//   velocity x step against every other solid collider its layer collides with; on a hit the body stops
//   a skin short and slides along the surface for the rest of the step. On walkable ground (normal within
//   the slope limit) the downward part of the motion is spent, so a constant downward velocity keeps
//   the body on the ground without sliding down slopes. The velocity stays as set: a blocked body is
//   held, not slowed. A body placed inside static geometry (teleported there, or new) is pushed out at
//   the start of its next step.
// - Kinematic (SetIsKinematic(true)): velocity is ignored; the body moves only where the game places it.
// Writing the position (SetPosition, or the transform directly) of a body moved by velocity teleports: no
// sweep, nothing pushed. A kinematic body is only ever moved so; at each step its solid convex colliders
// are swept from where the last step left it to where it is now (its rotation as it is now), so one
// moved far between two steps (a grenade) touches a thin wall it passed through.
// Either kind raises OnCollisionEnter when one of its solid colliders begins touching another solid
// collider: for a body moved by velocity, what its sweep ran into (the touch lasts while the two stay
// within two skins); for a kinematic one, what it overlaps or nearly touches after the step. Only static
// geometry pushes a body out of an overlap: bodies do not shove each other.
class KinematicBody final : public Component {
  public:
    KinematicBody();
    ~KinematicBody() override;

    Vector3 Velocity() const { return _velocity; }
    void SetVelocity(Vector3 velocity) { _velocity = velocity; }

    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);

    Vector3 Position() const;
    // Teleports the body's object; it starts the next step from there.
    void SetPosition(Vector3 position);

    // The last step's sweep ended on walkable ground. False for a kinematic body.
    bool IsGrounded() const { return _grounded; }
    Vector3 GroundNormal() const { return _groundNormal; }

    // Steepest walkable ground, in degrees from level.
    float SlopeLimit() const { return _slopeLimit; }
    void SetSlopeLimit(float degrees);
    // Gap kept between the body and what it touches.
    float SkinWidth() const { return _skinWidth; }
    void SetSkinWidth(float width);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;

    Vector3 _velocity;
    bool _isKinematic = false;
    bool _grounded = false;
    Vector3 _groundNormal = Vector3::Up();
    float _slopeLimit = 45.f;
    float _skinWidth = 0.01f;
    std::shared_ptr<PhysicsWorld> _world;  // set while registered
    int _registration = -1;
    // Where the last step left the body. Starting a step anywhere else (a teleport, a first step) means
    // it may be inside geometry and must be pushed out first.
    Vector3 _restPosition;
    bool _restValid = false;
    bool _sweptThisStep = false;
    // Where the body was at the end of the last step, for a kinematic body's sweep to where it is now.
    Vector3 _stepEndPosition;
    bool _stepEndValid = false;
    // What the body last stood on, and with which of its colliders: a grounded body that only presses
    // down keeps standing there without a new sweep.
    Ref<Collider> _groundSelf;
    Ref<Collider> _groundOther;
};

}  // namespace engine
