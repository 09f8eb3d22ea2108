#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/testing/UiDriver.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace game_app {

// Autoplay's hands on the battle HUD: a finger on the movement stick (the left half of the screen), one
// on the look area (the right half), fingers held on the fire and grenade buttons, clicks on the others.
// It reads where things are as a player's eyes would (the soldiers, the map's walkable ground, the HUD's
// buttons) but acts only through fingers on the screen. Steering is called once between two frames; the
// fingers it holds stay down across frames until it moves or lifts them.
class SoldierPilot {
  public:
    // The chest of a soldier above its feet: where a shot at him aims and where his eyes see from.
    static constexpr float ChestHeight = 1.2f;

    explicit SoldierPilot(engine::Runtime& runtime);
    ~SoldierPilot();
    SoldierPilot(const SoldierPilot&) = delete;
    SoldierPilot& operator=(const SoldierPilot&) = delete;

    // The local player's own living soldier on the map; null while there is none.
    Script::Characters::CharacterDependencies* Soldier() const;
    // Living soldiers of the other side (every other soldier in modes without teams).
    std::vector<Script::Characters::CharacterDependencies*> Enemies() const;
    // Whether `other` fights against `soldier`: another side, or anyone in modes without teams.
    static bool AreEnemies(const Script::Characters::CharacterDependencies& soldier,
                           const Script::Characters::CharacterDependencies& other);
    // The nearest living enemy; null when there is none.
    Script::Characters::CharacterDependencies* NearestEnemy() const;

    // Pushes the stick towards `point` along the walkable ground (straight at it when the ground has no
    // way there); answers the distance left on the ground.
    float MoveTowards(engine::Vector3 point);
    // Lifts the stick finger: the soldier stands.
    void Stand();
    // Turns the soldier with the look finger until it faces `point` horizontally; answers the angle left
    // (degrees, signed).
    float Face(engine::Vector3 point);
    // Signed horizontal angle from the soldier's facing to `point`, degrees.
    float AngleTo(engine::Vector3 point) const;
    // Nothing solid stands between the soldier's chest and `point` (a soldier's own colliders, and those
    // of `target` when given, do not count).
    bool InSight(engine::Vector3 point, const engine::GameObject* target = nullptr) const;

    // A finger held on a HUD button, down from the first call until Lift; refused like a click when the
    // button cannot be touched.
    void Hold(const std::string& buttonPath);
    void Lift(const std::string& buttonPath);
    bool Holding(const std::string& buttonPath) const;
    // Lifts every finger (stick, look, held buttons).
    void LiftAll();

    // The HUD as a player reads it and taps it.
    bool Shown(const std::string& path) const;
    // The magazine count of the ammo counter ("12/ 60", "12/ -"); -1 while it shows none.
    int Magazine() const;
    // Taps the aim button until the soldier's aiming is `on` (a refused tap is tried again later).
    void SetAiming(bool on);
    // Holds the fire button down while `on`.
    void Fire(bool on);
    // Taps the reload button when it is shown and the magazine is empty or, with `topUp`, not full;
    // answers whether it tapped.
    bool Reload(bool topUp);
    // Taps the first-aid button when it is shown; answers whether it tapped.
    bool Heal();
    // Taps the jump button when it is shown; answers whether it tapped.
    bool Jump();

  private:
    struct HeldButton {
        std::string path;
        int finger;
    };

    // Clicks the button when it is shown (lifting the fire finger first when asked); answers whether it
    // did.
    bool Tap(const char* buttonPath, bool liftFire);
    // A point of the left or right half where no UI object catches a finger.
    engine::Vector2 FreePoint(bool rightHalf) const;
    int NewFinger() { return _nextFinger++; }

    engine::Runtime& _runtime;
    engine::testing::UiDriver _ui;
    int _nextFinger = 100;
    std::optional<int> _stickFinger;
    engine::Vector2 _stickStart;
    std::optional<int> _lookFinger;
    engine::Vector2 _lookAt;
    std::vector<HeldButton> _held;
    // The route to the last target, recomputed when the target moves or the soldier strays.
    std::vector<engine::Vector3> _route;
    engine::Vector3 _routeTarget;
    double _routeTime = -1.0;
    double _lastAimTap = -1.0;
};

// The horizontal facing of a transform's forward vector, degrees (0 along +z, 90 along +x).
float Yaw(engine::Vector3 direction);

}  // namespace game_app
