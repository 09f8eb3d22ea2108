#pragma once

#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class ParticleSimulation;

// One particle hitting a collider during a fixed step.
struct ParticleCollisionEvent {
    Vector3 intersection;
    Vector3 normal;    // of the surface hit, facing the particle
    Vector3 velocity;  // of the particle when it hit
    Ref<Collider> colliderComponent;
    int colliderInstanceId = 0;  // matches colliderComponent's InstanceId() even after it is gone
};

struct ParticleBurst {
    float time = 0.f;  // seconds after Play
    int count = 1;
};

// A live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 1.f;
    float remainingLifetime = 1.f;
    float size = 1.f;
    Color color = Color::White();
};

// An emitter of world-space particles, simulated in fixed steps. Particles leave the object's position
// along its forward (spread over a cone when a cone angle is set) with the start speed, size, lifetime and
// colour. With collision on, each particle is swept along its path each step against the solid colliders
// whose layer is in the collision mask (triggers never stop particles); a hit kills it (unless set
// otherwise, then it bounces) and is recorded as an event.
//
// After each physics step every hit object gets one OnParticleCollision(other) on the active, enabled
// components of this system's object (not on the object hit), in the order the objects were first hit;
// during that callback GetCollisionEvents(other, ...) answers that object's events of this step (several
// colliders of one object are one object). Events of an earlier step are not kept. The collision mask
// alone picks what particles hit (the layer matrix is for bodies); a particle starting inside a collider
// (a muzzle inside its soldier's capsule) does not hit that collider.
//
// Switching the object off stops the system and drops its particles; switching it on plays it again when
// it plays on awake. Cone directions come from the system's own random stream, never the game's.
class ParticleSystem final : public Component {
  public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Main settings.
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    float StartLifetime() const { return _startLifetime; }
    void SetStartLifetime(float seconds) { _startLifetime = seconds; }
    float StartSpeed() const { return _startSpeed; }
    void SetStartSpeed(float speed) { _startSpeed = speed; }
    float StartSize() const { return _startSize; }
    void SetStartSize(float size) { _startSize = size; }
    Color StartColor() const { return _startColor; }
    void SetStartColor(Color color) { _startColor = color; }
    // Multiplies world gravity (0, -9.81, 0).
    float GravityModifier() const { return _gravityModifier; }
    void SetGravityModifier(float modifier) { _gravityModifier = modifier; }
    int MaxParticles() const { return _maxParticles; }
    void SetMaxParticles(int count) { _maxParticles = count; }

    // Emission: a rate over time while playing, plus bursts at set times after Play.
    float RateOverTime() const { return _rateOverTime; }
    void SetRateOverTime(float perSecond) { _rateOverTime = perSecond; }
    const std::vector<ParticleBurst>& Bursts() const { return _bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { _bursts = std::move(bursts); }

    // Shape: half angle of the emission cone in degrees (0: straight along forward).
    float ConeAngle() const { return _coneAngle; }
    void SetConeAngle(float degrees) { _coneAngle = degrees; }

    // Collision.
    bool CollisionEnabled() const { return _collisionEnabled; }
    void SetCollisionEnabled(bool enabled) { _collisionEnabled = enabled; }
    int CollidesWith() const { return _collidesWith; }
    void SetCollidesWith(int layerMask) { _collidesWith = layerMask; }
    // Swept sphere radius; 0 sweeps a ray.
    float CollisionRadius() const { return _collisionRadius; }
    void SetCollisionRadius(float radius) { _collisionRadius = radius; }
    bool DieOnCollision() const { return _dieOnCollision; }
    void SetDieOnCollision(bool die) { _dieOnCollision = die; }
    // Speed kept on a bounce (when particles do not die on collision).
    float Bounce() const { return _bounce; }
    void SetBounce(float bounce) { _bounce = bounce; }
    bool SendCollisionMessages() const { return _sendCollisionMessages; }
    void SetSendCollisionMessages(bool send) { _sendCollisionMessages = send; }

    // Trails (recorded for the renderer).
    bool TrailsEnabled() const { return _trailsEnabled; }
    void SetTrailsEnabled(bool enabled) { _trailsEnabled = enabled; }
    Color TrailColorOverLifetime() const { return _trailColorOverLifetime; }
    void SetTrailColorOverLifetime(Color color) { _trailColorOverLifetime = color; }
    Color TrailColorOverTrail() const { return _trailColorOverTrail; }
    void SetTrailColorOverTrail(Color color) { _trailColorOverTrail = color; }

    // Playback. With children, the systems on descendant objects follow.
    void Play(bool withChildren = true);
    // Stops emitting; live particles fly on until they die (or are cleared with them).
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    bool IsPlaying() const { return _playing; }
    // Playing, or particles still flying.
    bool IsRunning() const { return _playing || !_particles.empty(); }
    // Emits now, whether playing or not.
    void Emit(int count);
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Particles emitted since the object woke (a counter the HUD and tests read).
    int EmittedCount() const { return _emittedTotal; }

    // The events of `other` in the current step (meaningful inside OnParticleCollision); answers their
    // count. `events` is cleared first.
    int GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& events) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ParticleSimulation;

    void Simulate(float dt);
    void EmitOne();
    void DeliverCollisions();

    float _duration = 5.f;
    bool _loop = true;
    bool _playOnAwake = true;
    float _startLifetime = 5.f;
    float _startSpeed = 5.f;
    float _startSize = 1.f;
    Color _startColor = Color::White();
    float _gravityModifier = 0.f;
    int _maxParticles = 1000;
    float _rateOverTime = 10.f;
    std::vector<ParticleBurst> _bursts;
    float _coneAngle = 0.f;
    bool _collisionEnabled = false;
    int _collidesWith = ~0;
    float _collisionRadius = 0.f;
    bool _dieOnCollision = true;
    float _bounce = 1.f;
    bool _sendCollisionMessages = true;
    bool _trailsEnabled = false;
    Color _trailColorOverLifetime = Color::White();
    Color _trailColorOverTrail = Color::White();

    bool _playing = false;
    float _playTime = 0.f;
    float _emitAccumulator = 0.f;
    std::size_t _nextBurst = 0;
    int _emittedTotal = 0;
    std::vector<Particle> _particles;
    std::minstd_rand _random;  // cone directions; the game's own random stream is left alone

    struct HitObject {
        Ref<GameObject> object;
        std::vector<ParticleCollisionEvent> events;
    };
    std::vector<HitObject> _stepHits;  // this step's hits, grouped by object in first-hit order
    std::shared_ptr<ParticleSimulation> _simulation;  // set while registered
    int _registration = -1;
};

}  // namespace engine
