/*
 * Plays a soldier the way fingers would, with injected touches on the stick, the look area and the
 * HUD buttons, while reading positions and state from the characters themselves. MoveTowards and
 * Face do one small step per call and are meant to be called frame after frame, since a finger's
 * movement takes effect later. The stick, the look area and each held button have a finger of
 * their own, remembered until it is lifted. The soldier is looked up anew for each query, so its
 * death or a new soldier is noticed at once.
 */
#include "apps/game/SoldierPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/input/InputInjector.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/content/BattleHud.h"
#include "game/foundation/Enums.h"

namespace game_app {

namespace {

using Script::Characters::CharacterDependencies;

// How far a finger moves the look area in one frame: a turn of 8 degrees, 3 while aiming.
constexpr float MaxLookPixelsPerFrame = 40.f;
// The share of the remaining angle that one frame's movement asks for; a larger one risks turning
// past the target, because the effect of the last movement is not visible yet.
constexpr float LookGain = 0.5f;
// The stick's knob reaches its full push well inside this.
constexpr float StickReach = 80.f;
// A corner of the route counts as reached this close.
constexpr float CornerReach = 0.6f;
// Between refreshes MoveTowards follows the stored corners, so a path is not calculated in every
// frame.
constexpr double RouteRefreshSeconds = 0.5;
// A tap of the aim button that changed nothing (the soldier was busy) is tried again after this.
constexpr double AimTapRetrySeconds = 0.5;

// A null pointer, a dead character and one whose object is inactive all count as not alive.
bool Alive(const CharacterDependencies* character) {
    return character != nullptr && !character->IsDead.Value() &&
           character->GetGameObject().ActiveInHierarchy();
}

// The turn the look area gives per pixel of finger movement: the soldier's own turning rate.
float DegreesPerPixel(const CharacterDependencies& soldier) {
    return soldier.IsAiming.Value() ? 0.075f : 0.2f;
}

// Brings an angle into -180 to 180, the shorter way round: 270 becomes -90 and -190 becomes 170.
// Both ends of the range stay as they are.
float WrapDegrees(float degrees) {
    while (degrees > 180.f) {
        degrees -= 360.f;
    }
    while (degrees < -180.f) {
        degrees += 360.f;
    }
    return degrees;
}

bool InsideOf(const engine::GameObject* object, const engine::GameObject* root) {
    return object != nullptr && root != nullptr && object->GetTransform().IsChildOf(root->GetTransform());
}

// The stick's and the look area's own objects catch fingers without being buttons.
bool IsTouchArea(const engine::GameObject& object) {
    const std::string path = engine::testing::UiDriver::PathOf(object);
    for (const char* area :
         {Script::Content::BattleHudPaths::MoveArea, Script::Content::BattleHudPaths::LookArea}) {
        // A match at the start of the path also accepts objects beneath the area, such as parts
        // drawn inside it.
        if (path.rfind(area, 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Heading in degrees over the ground: +z is 0, +x is 90 and -x is -90. Height plays no part.
float Yaw(engine::Vector3 direction) {
    return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
}

SoldierPilot::SoldierPilot(engine::Runtime& runtime) : _runtime(runtime), _ui(runtime) {}

SoldierPilot::~SoldierPilot() {
    LiftAll();
}

// The living character that is ours and not a bot, or null, for instance while it is dead. Callers
// have to expect null at any call.
CharacterDependencies* SoldierPilot::Soldier() const {
    for (CharacterDependencies* character : engine::Objects::FindObjectsOfType<CharacterDependencies>()) {
        if (!character->isBot && character->IsMine() && Alive(character)) {
            return character;
        }
    }
    return nullptr;
}

// Empty without a living soldier, since there is then no team to compare with.
std::vector<CharacterDependencies*> SoldierPilot::Enemies() const {
    const CharacterDependencies* soldier = Soldier();
    std::vector<CharacterDependencies*> enemies;
    if (soldier == nullptr) {
        return enemies;
    }
    for (CharacterDependencies* character : engine::Objects::FindObjectsOfType<CharacterDependencies>()) {
        if (character == soldier || !Alive(character)) {
            continue;
        }
        if (AreEnemies(*soldier, *character)) {
            enemies.push_back(character);
        }
    }
    return enemies;
}

// A soldier without a team has everyone as an enemy. The callers leave the soldier itself out
// first, as this test would accept it in that case.
bool SoldierPilot::AreEnemies(const CharacterDependencies& soldier, const CharacterDependencies& other) {
    return soldier.team == Script::Enums::Team::None || other.team != soldier.team;
}

// Nearest in a straight line, height included, not along a walkable route; an enemy behind a wall
// can win. At equal distances the first one found stays.
CharacterDependencies* SoldierPilot::NearestEnemy() const {
    const CharacterDependencies* soldier = Soldier();
    if (soldier == nullptr) {
        return nullptr;
    }
    const engine::Vector3 from = soldier->GetTransform().Position();
    CharacterDependencies* nearest = nullptr;
    float best = 0.f;
    for (CharacterDependencies* enemy : Enemies()) {
        const float distance = engine::Vector3::Distance(from, enemy->GetTransform().Position());
        if (nearest == nullptr || distance < best) {
            nearest = enemy;
            best = distance;
        }
    }
    return nearest;
}

// Tries fifteen points given as fractions of the screen and returns the first where a finger meets
// nothing or a touch area. The right half mirrors the left: at a width of 1000 its first column is
// at x 750, then 850 and 650.
engine::Vector2 SoldierPilot::FreePoint(bool rightHalf) const {
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    // The middle of each half first, then around it: HUD buttons sit at the edges and corners.
    for (const float fy : {0.45f, 0.6f, 0.3f, 0.75f, 0.2f}) {
        for (const float fx : {0.25f, 0.15f, 0.35f}) {
            const engine::Vector2 point{(rightHalf ? 1.f - fx : fx) * width, fy * height};
            const engine::GameObject* hit = engine::ui::EventSystem::Raycast(point);
            if (hit == nullptr || IsTouchArea(*hit)) {
                return point;
            }
        }
    }
    // Every point was covered, so the first one is returned all the same; the finger may then land
    // on another object.
    return {(rightHalf ? 0.75f : 0.25f) * width, 0.45f * height};
}

// Steers one step towards the point and returns the distance left along the route, measured over
// the ground. Zero is also the answer when no soldier is alive, so it does not prove an arrival.
float SoldierPilot::MoveTowards(engine::Vector3 point) {
    const CharacterDependencies* soldier = Soldier();
    if (soldier == nullptr) {
        Stand();
        return 0.f;
    }
    const engine::Transform& transform = soldier->GetTransform();
    const engine::Vector3 from = transform.Position();
    const double now = _runtime.Now();
    // A new route is needed at the first call, after half a second, or when the target moved more
    // than one unit from the one the route was made for.
    if (_routeTime < 0 || now - _routeTime > RouteRefreshSeconds ||
        engine::Vector3::Distance(point, _routeTarget) > 1.f) {
        _routeTime = now;
        _routeTarget = point;
        _route.clear();
        engine::NavMeshPath path;
        // A partial path is accepted, as it still leads closer. With no usable path the route is
        // the straight line to the point.
        if (engine::NavMesh::CalculatePath(from, point, engine::NavMesh::AllAreas, path) &&
            path.Status() != engine::NavMeshPathStatus::PathInvalid) {
            _route.assign(path.Corners().begin(), path.Corners().end());
        }
        if (_route.empty()) {
            _route = {from, point};
        }
    }
    // The next corner not reached yet.
    while (_route.size() > 1) {
        engine::Vector3 offset = _route.front() - from;
        offset.y = 0.f;
        if (offset.Magnitude() > CornerReach) {
            break;
        }
        _route.erase(_route.begin());
    }
    // The loop above stops at one remaining point, so front() is valid here even when the soldier
    // stands on the target.
    engine::Vector3 toward = _route.front() - from;
    toward.y = 0.f;
    float left = toward.Magnitude();
    // Adds the legs after the next corner: 3 to the corner and legs of 4 and 5 leave 12.
    for (std::size_t i = 1; i < _route.size(); ++i) {
        engine::Vector3 leg = _route[i] - _route[i - 1];
        leg.y = 0.f;
        left += leg.Magnitude();
    }
    // So close, the direction is mostly noise and would make the stick jitter, so the finger is
    // lifted.
    if (toward.Magnitude() < 0.05f) {
        Stand();
        return left;
    }
    // The stick is in the soldier's own frame: up is forward, right is right.
    const engine::Vector3 local = transform.InverseTransformDirection(toward.Normalized());
    // Normalized again because dropping the local height can shorten the vector. The push is thus
    // always 80 pixels long: a target straight to the right gives (80, 0).
    const engine::Vector2 push = engine::Vector2{local.x, local.z}.Normalized() * StickReach;
    if (!_stickFinger) {
        _stickStart = FreePoint(false);
        _stickFinger = NewFinger();
        engine::InputInjector::BeginTouch(*_stickFinger, _stickStart);
        // The stick latches its start where the finger went down; the push follows next frame.
        return left;
    }
    // Measured from where the finger went down, not from its last position, so repeated calls do
    // not add up.
    engine::InputInjector::MoveTouch(*_stickFinger, _stickStart + push);
    return left;
}

void SoldierPilot::Stand() {
    if (_stickFinger) {
        engine::InputInjector::EndTouch(*_stickFinger);
        _stickFinger.reset();
    }
}

// The turn needed to face the point, positive to the right. Headings are compared and wrapped: a
// target at -170 seen from a forward of 170 gives -340, which becomes a turn of 20.
float SoldierPilot::AngleTo(engine::Vector3 point) const {
    const CharacterDependencies* soldier = Soldier();
    if (soldier == nullptr) {
        return 0.f;
    }
    const engine::Transform& transform = soldier->GetTransform();
    const engine::Vector3 offset = point - transform.Position();
    // A point straight above or below has no heading, so no turn is asked for.
    if (std::abs(offset.x) + std::abs(offset.z) < 1e-3f) {
        return 0.f;
    }
    return WrapDegrees(Yaw(offset) - Yaw(transform.Forward()));
}

// Turns one step towards the point and returns the angle as it was before this step, so the caller
// can go on until it is small enough. Zero is also returned without a living soldier.
float SoldierPilot::Face(engine::Vector3 point) {
    const CharacterDependencies* soldier = Soldier();
    if (soldier == nullptr) {
        return 0.f;
    }
    const float angle = AngleTo(point);
    // A finger's movement turns the soldier a frame later, at times two: half the angle each frame
    // closes it without swinging past.
    const float pixels = std::clamp(LookGain * angle / DegreesPerPixel(*soldier), -MaxLookPixelsPerFrame,
                                    MaxLookPixelsPerFrame);
    const float width = static_cast<float>(engine::Screen::Width());
    const float half = width / 2.f;
    // Below half a pixel the finger rests where it is. That is an angle under 0.2 degrees, or
    // 0.075 while aiming.
    if (std::abs(pixels) < 0.5f) {
        return angle;
    }
    // A finger that would leave the look area is lifted; the next one goes down where it has room.
    if (_lookFinger && (_lookAt.x + pixels <= half + 8.f || _lookAt.x + pixels >= width - 8.f)) {
        engine::InputInjector::EndTouch(*_lookFinger);
        _lookFinger.reset();
        return angle;
    }
    if (!_lookFinger) {
        _lookAt = FreePoint(true);
        _lookFinger = NewFinger();
        engine::InputInjector::BeginTouch(*_lookFinger, _lookAt);
        return angle;
    }
    // Only x changes, so the finger turns the soldier sideways and leaves the pitch alone.
    _lookAt.x += pixels;
    engine::InputInjector::MoveTouch(*_lookFinger, _lookAt);
    return angle;
}

// Whether the line from the soldier's chest to the point is free of obstacles. Pass the target's
// object when the point lies on or in it, or its own colliders may count as the obstacle; null
// means there is no such object.
bool SoldierPilot::InSight(engine::Vector3 point, const engine::GameObject* target) const {
    const CharacterDependencies* soldier = Soldier();
    if (soldier == nullptr) {
        return false;
    }
    const engine::Vector3 eye =
        soldier->GetTransform().Position() + engine::Vector3{0.f, SoldierPilot::ChestHeight, 0.f};
    const engine::Vector3 offset = point - eye;
    const float distance = offset.Magnitude();
    // Guards the division by distance below.
    if (distance < 1e-3f) {
        return true;
    }
    // All hits are needed, not just the nearest: the first may be the soldier's own collider,
    // which is passed over, with a wall behind it. Triggers do not block.
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(eye, offset / distance, distance, engine::Physics::DefaultRaycastLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
        const engine::GameObject* object = hit.GetGameObject();
        if (InsideOf(object, &soldier->GetGameObject()) || (target != nullptr && InsideOf(object, target))) {
            continue;
        }
        // Another soldier in the way hides nothing a bullet would not hit first.
        if (object != nullptr && object->GetComponentInParent<CharacterDependencies>() != nullptr) {
            continue;
        }
        return false;
    }
    return true;
}

// Puts a finger on the button and leaves it there until Lift or LiftAll. A button already held
// keeps its finger, so this can be called in every frame.
void SoldierPilot::Hold(const std::string& buttonPath) {
    if (Holding(buttonPath)) {
        return;
    }
    const engine::Vector2 at = _ui.RequireTouchable(buttonPath, "press");
    const int finger = NewFinger();
    engine::InputInjector::BeginTouch(finger, at);
    _held.push_back({buttonPath, finger});
}

// Does nothing for a button that is not held, so callers need not check first.
void SoldierPilot::Lift(const std::string& buttonPath) {
    const auto it =
        std::ranges::find_if(_held, [&](const HeldButton& held) { return held.path == buttonPath; });
    if (it == _held.end()) {
        return;
    }
    engine::InputInjector::EndTouch(it->finger);
    _held.erase(it);
}

bool SoldierPilot::Holding(const std::string& buttonPath) const {
    return std::ranges::any_of(_held, [&](const HeldButton& held) { return held.path == buttonPath; });
}

// Ends the touches this pilot still has down. The destructor relies on it, since nobody else knows
// these finger numbers.
void SoldierPilot::LiftAll() {
    Stand();
    if (_lookFinger) {
        engine::InputInjector::EndTouch(*_lookFinger);
        _lookFinger.reset();
    }
    for (const HeldButton& held : _held) {
        engine::InputInjector::EndTouch(held.finger);
    }
    _held.clear();
}

bool SoldierPilot::Shown(const std::string& path) const {
    return _ui.Exists(path) && _ui.IsActive(path);
}

// The rounds left, read from the counter as a player sees it: "30/90" gives 30. An answer of -1
// means unknown, when the counter is hidden or its text has no number before the slash, and must
// not be taken for an empty magazine.
int SoldierPilot::Magazine() const {
    if (!Shown(Script::Content::BattleHudPaths::AmmoCounter)) {
        return -1;
    }
    const std::string text = _ui.Text(Script::Content::BattleHudPaths::AmmoCounter);
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0) {
        return -1;
    }
    try {
        return std::stoi(text.substr(0, slash));
    } catch (const std::exception&) {
        return -1;
    }
}

// The button toggles, so it is tapped only when the soldier's actual state differs from the wanted
// one. Call it repeatedly until the state follows.
void SoldierPilot::SetAiming(bool on) {
    const CharacterDependencies* soldier = Soldier();
    if (soldier == nullptr || soldier->IsAiming.Value() == on ||
        !Shown(Script::Content::BattleHudPaths::AimButton)) {
        return;
    }
    const double now = _runtime.Now();
    // A tap at 10.0 s blocks the next until 10.5 s; a second tap before the first took effect
    // could switch the aim back.
    if (_lastAimTap >= 0 && now - _lastAimTap < AimTapRetrySeconds) {
        return;
    }
    _lastAimTap = now;
    _ui.Click(Script::Content::BattleHudPaths::AimButton);
}

// Releasing works even when the button has been hidden meanwhile. Pressing a hidden button is
// skipped without an error, and a later call can still press it.
void SoldierPilot::Fire(bool on) {
    if (!on) {
        Lift(Script::Content::BattleHudPaths::FireButton);
        return;
    }
    if (Shown(Script::Content::BattleHudPaths::FireButton)) {
        Hold(Script::Content::BattleHudPaths::FireButton);
    }
}

// False means the button is not shown and nothing was touched, the fire finger included. True
// means that the tap was made, not that the soldier acted on it.
bool SoldierPilot::Tap(const char* buttonPath, bool liftFire) {
    if (!Shown(buttonPath)) {
        return false;
    }
    if (liftFire) {
        Fire(false);
    }
    _ui.Click(buttonPath);
    return true;
}

// Without topUp it taps at a count of exactly 0, so an unknown count of -1 does not start a
// reload. With topUp the count does not matter.
bool SoldierPilot::Reload(bool topUp) {
    if (Magazine() != 0 && !topUp) {
        return false;
    }
    return Tap(Script::Content::BattleHudPaths::ReloadButton, true);
}

bool SoldierPilot::Heal() {
    return Tap(Script::Content::BattleHudPaths::FirstAidButton, true);
}

// Fire stays held, so the soldier can jump while shooting, unlike in Reload and Heal.
bool SoldierPilot::Jump() {
    return Tap(Script::Content::BattleHudPaths::JumpButton, false);
}

}  // namespace game_app
