/*
 * Places and turns the battle camera around one followed character. SetTarget swaps the target and
 * its aiming subscription, resets the field of view and jumps the camera into place. After that
 * LateUpdate closes the gap to the wanted place a little each frame. The target hub's aiming event
 * changes shared state that the next LateUpdate reads: the aiming flag and the current offset.
 * Field-of-view changes run apart from this as a per-frame stream, with at most one alive at a
 * time.
 */
#include "game/battle/camera/CameraController.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/hud/UiAimingMask.h"

namespace Script::Utils {

using Enums::WeaponAimingType;
using Ui::Battle::Hud::UiAimingMask;

// Looked up anew on each call, so the result follows a change of main camera. It is also null when
// the main camera's object carries no controller.
CameraController* CameraController::Main() {
    engine::Camera* camera = engine::Camera::Main();
    return camera == nullptr ? nullptr : camera->GetComponent<CameraController>();
}

void CameraController::Awake() {
    // Cached before anything else, because taking the default target below already moves the
    // camera through it.
    transform = &GetTransform();
    _cam = GetComponent<engine::Camera>();
    if (!_cam) {
        engine::Log::Error("[CameraController] {0} has no camera; the field of view stays as it is.", Name());
    }
    // Taking the target also subscribes to its aiming.
    if (defaultTarget) {
        SetTarget(defaultTarget->GetTransform());
    }
}

void CameraController::OnDestroy() {
    UnsubscribeFromTarget();
    _changeFovDisposable.Dispose();
}

void CameraController::SetTarget(engine::Transform& target) {
    _target = target.GetGameObject();
    // Must come before GetAimingOffset(), which reads the aiming flag and the hub that this call
    // replaces.
    CacheComponentsOfNewTarget(target);
    // A change toward an aiming view of the previous target must not pull the new view away from 60.
    _changeFovDisposable.Dispose();
    if (_cam) {
        _cam->SetFieldOfView(DefaultFov);
    }
    // Taken straight from the new target's state rather than eased, since the jump on the next
    // line is computed from it.
    _currentOffset = GetAimingOffset();
    SetPositionImmediately();
}

void CameraController::CacheComponentsOfNewTarget(engine::Transform& target) {
    // Has to run while _dependencies still names the old hub; once that is overwritten, the
    // handler there could no longer be removed.
    UnsubscribeFromTarget();
    _dependencies = target.GetGameObject().GetComponent<Characters::CharacterDependencies>();
    if (!_dependencies) {
        engine::Log::Error(
            "[CameraController] The target {0} has no character hub; the camera only follows it.",
            target.GetGameObject().Name());
        // Without this, an aiming state left over from the previous target would keep the
        // over-the-shoulder offset with nothing to end it.
        _characterAiming = false;
        return;
    }
    // The event only tells of later changes, so a target that is already aiming when it is taken
    // has to be read here.
    _characterAiming = _dependencies->IsAiming.Value();
    _dependencies->IsAiming.Changed += {this, &CameraController::OnCharacterAimingChanged};
}

void CameraController::UnsubscribeFromTarget() {
    if (_dependencies) {
        _dependencies->IsAiming.Changed -= {this, &CameraController::OnCharacterAimingChanged};
    }
    // An empty handle makes a repeated call do nothing, so the target change and OnDestroy can
    // both call this freely.
    _dependencies.Reset();
}

// The horizontal part turns with the target while the height stays on the world's vertical axis.
// For a target at the origin facing (0, 0, 1), the offset (-3.5, 2.2) gives (0, 2.2, -3.5).
engine::Vector3 CameraController::DesiredPosition() const {
    const engine::Transform& target = _target->GetTransform();
    return target.Position() + target.Forward() * _currentOffset.x +
           engine::Vector3(0.f, _currentOffset.y, 0.f);
}

// Lies ahead of the target instead of on it: with lookOffset 6, a target at the origin facing (0,
// 0, 1) gives (0, 0, 6).
engine::Vector3 CameraController::LookPoint() const {
    const engine::Transform& target = _target->GetTransform();
    return target.Position() + target.Forward() * lookOffset;
}

void CameraController::SetPositionImmediately() {
    if (!_target) {
        engine::Log::Error("[CameraController] SetPositionImmediately(), there is no target.");
        return;
    }
    // Placed first and turned from there, so the jump lands on a view that already looks at the target;
    // the side shift depends on that view.
    transform->SetPosition(DesiredPosition());
    transform->LookAt(LookPoint());
    transform->SetPosition(transform->Position() + transform->Right() * AimingSideShift);
}

void CameraController::LateUpdate() {
    if (!_target) {
        return;
    }
    engine::Vector3 desired = DesiredPosition();
    const engine::Vector3 lookPoint = LookPoint();
    const float deltaTime = engine::Time::DeltaTime();

    if (_characterAiming) {
        // No lag in rotation while aiming: the view must stay on the aim.
        transform->LookAt(lookPoint);
        // Right() is read after LookAt(), so the shift is sideways in the new view and not in last
        // frame's.
        desired = desired + transform->Right() * AimingSideShift;
    } else {
        const engine::Vector3 direction = lookPoint - transform->Position();
        // A camera exactly on the look point has no direction to turn to, so it keeps its rotation
        // for that frame.
        if (direction.SqrMagnitude() > 0.f) {
            transform->SetRotation(engine::Quaternion::Slerp(transform->Rotation(),
                                                             engine::Quaternion::LookRotation(direction),
                                                             deltaTime * RotationSpeed));
        }
    }

    // Covers a share of the remaining gap: a 0.02 s frame gives 0.02 * 6 = 0.12, or 12%. The clamp
    // stops a frame longer than 1/6 s from overshooting the goal.
    transform->SetPosition(engine::Vector3::Lerp(transform->Position(), desired,
                                                 engine::Mathf::Clamp(deltaTime * FollowSpeed, 0.f, 1.f)));
}

engine::Vector2 CameraController::GetAimingOffset() const {
    if (!_characterAiming) {
        return targetOffset;
    }
    const WeaponAimingType type = _dependencies ? _dependencies->aimingType : WeaponAimingType::Default;
    switch (type) {
        case WeaponAimingType::Sniper:
            return targetOffsetAimingSniper;
        case WeaponAimingType::Default:
            return targetOffsetAiming;
    }
    // Reached only by a value outside the two cases, since both return; it is logged and treated
    // like Default.
    LogUnknownAimingType(type);
    return targetOffsetAiming;
}

void CameraController::LogUnknownAimingType(WeaponAimingType type) const {
    engine::Log::Error("[CameraController] Unknown WeaponAimingType {0}", static_cast<std::int32_t>(type));
}

void CameraController::OnCharacterAimingChanged(bool value) {
    _characterAiming = value;
    if (UiAimingMask::instance) {
        if (value) {
            const WeaponAimingType type =
                _dependencies ? _dependencies->aimingType : WeaponAimingType::Default;
            UiAimingMask::instance->EnableMask(type);
            if (type != WeaponAimingType::Default && type != WeaponAimingType::Sniper) {
                LogUnknownAimingType(type);
            }
            // Any type but Sniper gets AimingFov. Both constants are 50 now, so the two types
            // differ only in mask and offset.
            ChangeFovSmooth(type == WeaponAimingType::Sniper ? SniperFov : AimingFov);
        } else {
            UiAimingMask::instance->DisableAllMask();
            ChangeFovSmooth(DefaultFov);
        }
    }
    // Kept outside the overlay check, so the camera still changes its offset where no overlay
    // exists.
    _currentOffset = GetAimingOffset();
}

void CameraController::ChangeFovSmooth(float value) {
    // Two running changes would pull the view toward different goals, so the old one ends first.
    _changeFovDisposable.Dispose();
    if (!_cam) {
        return;
    }
    _changeFovDisposable = engine::rx::EveryUpdate()
                               .Subscribe([self = engine::Ref<CameraController>(this), value](std::int64_t) {
                                   if (!self || !self->_cam) {
                                       return;
                                   }
                                   engine::Camera& camera = *self->_cam;
                                   camera.SetFieldOfView(engine::Mathf::Lerp(
                                       camera.FieldOfView(), value, engine::Time::DeltaTime() * FovSpeed));
                                   // Each step covers only a share of the rest, so the change is
                                   // cut off near its goal: from 60 to 50 it stops just under 50.5
                                   // and never sets 50 itself.
                                   if (std::fabs(camera.FieldOfView() - value) < FovTolerance) {
                                       self->_changeFovDisposable.Dispose();
                                   }
                               })
                               .AddTo(*this);
}

}  // namespace Script::Utils
