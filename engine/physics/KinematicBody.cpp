/*
 * Ties a body to the current runtime's physics world while the component is enabled, and guards
 * its settings. The values kept here take effect later, when the world's fixed step reads them to
 * move the body.
 */
#include "engine/physics/KinematicBody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

KinematicBody::KinematicBody() = default;

KinematicBody::~KinematicBody() {
    // The world lists bodies by raw pointer, so one still registered must leave before its memory
    // goes.
    if (_world) {
        _world->Unregister(*this);
    }
}

void KinematicBody::SetIsKinematic(bool isKinematic) {
    _isKinematic = isKinematic;
    if (isKinematic) {
        _grounded = false;
    }
}

Vector3 KinematicBody::Position() const {
    return GetTransform().Position();
}

void KinematicBody::SetPosition(Vector3 position) {
    GetTransform().SetPosition(position);
}

void KinematicBody::SetSlopeLimit(float degrees) {
    if (degrees < 0.f || degrees > 90.f) {
        // A refused value leaves the old limit in force.
        Log::Error("[KinematicBody] Slope limit must be within 0..90 degrees, got {0}", degrees);
        return;
    }
    _slopeLimit = degrees;
}

void KinematicBody::SetSkinWidth(float width) {
    if (width <= 0.f) {
        Log::Error("[KinematicBody] Skin width must be greater than zero, got {0}", width);
        return;
    }
    _skinWidth = width;
}

void KinematicBody::OnEnable() {
    _world = PhysicsWorld::Current();
    _world->Register(*this);
}

void KinematicBody::OnDisable() {
    if (_world) {
        _world->Unregister(*this);
        _world.reset();
    }
}

}  // namespace engine
