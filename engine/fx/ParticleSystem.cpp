/*
 * Emits, moves and collides particles after each physics step. An enabled system registers with
 * the simulation shared by its runtime, which first has each system emit, age and sweep its
 * particles, grouping hits by object in _stepHits. Only then are the callbacks run, and they read
 * those groups back through GetCollisionEvents. The groups stay until the system's next step or
 * until it is disabled, so a callback may emit or clear particles without disturbing them.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/CallbackGuard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Steps every enabled particle system of one runtime after its physics step: all systems move first,
// then each delivers its hits, so a callback sees every system's particles of this step already moved.
class ParticleSimulation final : public PhysicsStepListener {
  public:
    // The registry holds only weak references, so it does not keep a simulation alive. An expired
    // slot is filled with a new simulation, which also joins the physics world as a step listener.
    static std::shared_ptr<ParticleSimulation> Current() {
        Runtime& runtime = Runtime::Current();
        auto& slot = Registry()[runtime.Serial()];
        if (auto existing = slot.lock()) {
            return existing;
        }
        auto created = std::make_shared<ParticleSimulation>(PhysicsWorld::Of(runtime), runtime.Serial());
        created->_world->AddStepListener(created);
        slot = created;
        return created;
    }

    ParticleSimulation(std::shared_ptr<PhysicsWorld> world, std::uint64_t serial)
        : _world(std::move(world)), _serial(serial) {}

    ~ParticleSimulation() override {
        const auto it = Registry().find(_serial);
        // The slot is erased only if it has expired: by now it may already hold a newer simulation
        // for the same serial, which has to stay.
        if (it != Registry().end() && it->second.expired()) {
            Registry().erase(it);
        }
    }

    void Register(ParticleSystem& system) {
        system._registration = static_cast<int>(_systems.size());
        _systems.push_back(&system);
    }

    // Erasing in place keeps the registration order, which is also the order of stepping and
    // delivery. Each remaining system then gets its new index, since a stale one would remove the
    // wrong entry later. An index of -1 marks a system as unregistered.
    void Unregister(ParticleSystem& system) {
        if (system._registration < 0) {
            return;
        }
        _systems.erase(_systems.begin() + system._registration);
        for (std::size_t i = 0; i < _systems.size(); ++i) {
            _systems[i]->_registration = static_cast<int>(i);
        }
        system._registration = -1;
    }

    PhysicsWorld& World() { return *_world; }

    void AfterPhysicsStep(float dt) override {
        // Works on a copy because callbacks can enable, disable or destroy systems. Both loops
        // recheck the reference and the registration, so one that has gone is skipped, and one
        // enabled during delivery waits for the next step.
        std::vector<Ref<ParticleSystem>> systems(_systems.begin(), _systems.end());
        {
            // Nothing moves while particles sweep: one sync serves every sweep.
            PhysicsWorld::SyncScope synced(*_world);
            for (const auto& ref : systems) {
                if (ParticleSystem* system = ref.Get(); system != nullptr && system->_registration >= 0) {
                    system->Simulate(dt);
                }
            }
        }
        for (const auto& ref : systems) {
            if (ParticleSystem* system = ref.Get(); system != nullptr && system->_registration >= 0) {
                system->DeliverCollisions();
            }
        }
    }

  private:
    static std::unordered_map<std::uint64_t, std::weak_ptr<ParticleSimulation>>& Registry() {
        static std::unordered_map<std::uint64_t, std::weak_ptr<ParticleSimulation>> registry;
        return registry;
    }

    std::shared_ptr<PhysicsWorld> _world;
    std::uint64_t _serial;
    std::vector<ParticleSystem*> _systems;
};

namespace {

constexpr Vector3 Gravity{0.f, -9.81f, 0.f};

// A direction within `halfAngle` degrees of `axis`, uniform over the cone's cap.
Vector3 InCone(Vector3 axis, float halfAngle, std::minstd_rand& random) {
    // Returns before drawing any number, so a system without a cone does not advance its random
    // stream.
    if (halfAngle <= 0.f) {
        return axis;
    }
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const float cosMax = std::cos(std::min(halfAngle, 180.f) * Mathf::Deg2Rad);
    // Draws the cosine evenly, not the angle, because equal slices of cosine cover equal areas of
    // a sphere; an even angle would crowd the axis. For a half angle of 60 degrees cosMax is 0.5,
    // and a draw of 0.5 gives 0.75, about 41 degrees.
    const float cosTheta = 1.f - unit(random) * (1.f - cosMax);
    // Rounding can push the difference slightly below zero, and the square root would then be NaN.
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = unit(random) * 2.f * Mathf::Pi;
    // Any two axes perpendicular to `axis`.
    const Vector3 helper = std::fabs(axis.y) < 0.99f ? Vector3::Up() : Vector3::Right();
    // The helper is swapped when the axis is nearly vertical, since the cross product of parallel
    // vectors is zero and has no direction. The second cross product needs no normalising, as both
    // its inputs are unit length and perpendicular.
    const Vector3 u = Vector3::Cross(axis, helper).Normalized();
    const Vector3 v = Vector3::Cross(axis, u);
    return (axis * cosTheta + u * (sinTheta * std::cos(phi)) + v * (sinTheta * std::sin(phi))).Normalized();
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    if (_simulation) {
        _simulation->Unregister(*this);
    }
}

void ParticleSystem::Awake() {
    // Seeding from the instance id makes the directions repeatable for the same id.
    _random.seed(static_cast<std::minstd_rand::result_type>(InstanceId()) + 1u);
}

void ParticleSystem::OnEnable() {
    _simulation = ParticleSimulation::Current();
    _simulation->Register(*this);
    if (_playOnAwake) {
        // Starts this system alone; systems on child objects follow their own flag when they are
        // enabled.
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    if (_simulation) {
        _simulation->Unregister(*this);
        _simulation.reset();
    }
    // A pooled effect comes back fresh: nothing keeps flying while its object is away.
    _playing = false;
    _particles.clear();
    _stepHits.clear();
}

// A system already playing keeps its schedule, though its children are still told to play. One
// that was stopped starts again from time 0 with its first burst. Children get false so that they
// do not walk their own descendants again.
void ParticleSystem::Play(bool withChildren) {
    if (!_playing) {
        _playing = true;
        _playTime = 0.f;
        _emitAccumulator = 0.f;
        _nextBurst = 0;
    }
    if (withChildren) {
        for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>()) {
            if (child != this) {
                child->Play(false);
            }
        }
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    _playing = false;
    if (clear) {
        _particles.clear();
    }
    if (withChildren) {
        for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>()) {
            if (child != this) {
                child->Stop(false, clear);
            }
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    _particles.clear();
    if (withChildren) {
        for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>()) {
            if (child != this) {
                child->Clear(false);
            }
        }
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    // Particles over the limit are dropped, not postponed: Simulate has already taken them off its
    // accumulator.
    if (static_cast<int>(_particles.size()) >= _maxParticles || _startLifetime <= 0.f) {
        return;
    }
    const Transform& transform = GetTransform();
    Particle particle;
    particle.position = transform.Position();
    particle.velocity = InCone(transform.Forward().Normalized(), _coneAngle, _random) * _startSpeed;
    particle.startLifetime = _startLifetime;
    particle.remainingLifetime = _startLifetime;
    particle.size = _startSize;
    particle.color = _startColor;
    _particles.push_back(particle);
    ++_emittedTotal;
}

void ParticleSystem::Simulate(float dt) {
    _stepHits.clear();

    if (_playing) {
        const float end = _playTime + dt;
        // The end of the step is excluded, so with steps of 0.02 a burst at 0.02 fires in the
        // second step. Bursts are taken in list order and one not yet due holds back those after
        // it, so the list has to be sorted by time.
        while (_nextBurst < _bursts.size() && _bursts[_nextBurst].time < end) {
            Emit(_bursts[_nextBurst].count);
            ++_nextBurst;
        }
        // The fraction left over is carried to the next step: a rate of 10 with steps of 0.02 adds
        // 0.2 each time and emits about every fifth step.
        _emitAccumulator += _rateOverTime * dt;
        const int due = static_cast<int>(_emitAccumulator);
        _emitAccumulator -= static_cast<float>(due);
        Emit(due);
        _playTime = end;
        if (_playTime >= _duration) {
            if (_loop && _duration > 0.f) {
                // Keeps the overshoot so that loops do not drift: with a duration of 5, a time of
                // 5.01 becomes 0.01. A burst at time 0 still fires in the next step, as bursts are
                // tested only against the step's end. The check for a positive duration avoids a
                // remainder by zero.
                _playTime = std::fmod(_playTime, _duration);
                _nextBurst = 0;
            } else {
                _playing = false;
            }
        }
    }

    PhysicsWorld* world = _collisionEnabled && _simulation ? &_simulation->World() : nullptr;
    PhysicsWorld::QueryFilter filter{_collidesWith, nullptr, false};
    const Vector3 gravity = Gravity * _gravityModifier;
    // Survivors are copied down over the dead in the same pass, which keeps their order. kept
    // never exceeds i, so no unread particle is overwritten. Particles emitted above are aged and
    // moved in this step too.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.f) {
            continue;
        }
        // Gravity changes the velocity before the step is taken from it, so the new speed counts
        // at once.
        p.velocity += gravity * dt;
        const Vector3 step = p.velocity * dt;
        const float length = step.Magnitude();
        RaycastHit hit;
        // A particle that does not move has no direction to sweep in, so the query is skipped.
        const bool hitSomething =
            world != nullptr && length > 0.f &&
            (_collisionRadius > 0.f
                 ? world->SphereCast(p.position, _collisionRadius, step, length, filter, hit)
                 : world->Raycast(p.position, step, length, filter, hit));
        if (!hitSomething) {
            p.position += step;
            _particles[kept++] = p;
            continue;
        }

        GameObject& other = hit.collider->GetGameObject();
        // Groups are keyed by game object, so two colliders on one object share an entry, and new
        // objects go at the end to keep the order of first hits.
        auto group = std::find_if(_stepHits.begin(), _stepHits.end(),
                                  [&other](const HitObject& h) { return h.object.Get() == &other; });
        if (group == _stepHits.end()) {
            _stepHits.push_back({Ref<GameObject>(other), {}});
            group = std::prev(_stepHits.end());
        }
        // Stores the velocity before the bounce below changes it, so listeners see the impact
        // speed.
        group->events.push_back(
            {hit.point, hit.normal, p.velocity, Ref<Collider>(hit.collider), hit.collider->InstanceId()});

        if (_dieOnCollision) {
            continue;
        }
        // Bounce: reflect off the surface, a hair outside it.
        p.velocity = (p.velocity - hit.normal * (2.f * Vector3::Dot(p.velocity, hit.normal))) * _bounce;
        // The rest of this step's path is given up, and the small offset keeps the next sweep from
        // starting on the surface. For the reflection above, velocity (1, -2, 0) on normal (0, 1,
        // 0) with bounce 0.5 becomes (0.5, 1, 0).
        p.position = hit.point + hit.normal * 0.001f;
        _particles[kept++] = p;
    }
    _particles.resize(kept);
}

void ParticleSystem::DeliverCollisions() {
    if (!_sendCollisionMessages || _stepHits.empty()) {
        return;
    }
    // Copy the object list: a callback may emit or clear, but this step's events stay as they were.
    std::vector<Ref<GameObject>> objects;
    objects.reserve(_stepHits.size());
    for (const HitObject& h : _stepHits) {
        objects.push_back(h.object);
    }
    GameObject& self = GetGameObject();
    for (const Ref<GameObject>& ref : objects) {
        // Looked up again for each object, because an earlier callback may have destroyed it.
        GameObject* other = ref.Get();
        if (other == nullptr) {
            continue;
        }
        // Copied before any call, since a callback that adds or removes components would upset a
        // loop over the live list. Each component is then checked just before its turn.
        std::vector<Component*> components;
        for (const auto& c : self.Components()) {
            components.push_back(c.get());
        }
        for (Component* component : components) {
            // An emitter switched off inside a callback hears nothing more this step.
            if (!IsActiveAndEnabled()) {
                return;
            }
            if (component->IsAlive() && component->IsActiveAndEnabled()) {
                CallbackGuard::Run(*component, "OnParticleCollision",
                                   [component, other] { component->OnParticleCollision(*other); });
            }
        }
    }
}

// Copies the events into the caller's list, so they outlast the next step. An object not hit in
// this step gives an empty list and 0.
int ParticleSystem::GetCollisionEvents(const GameObject& other,
                                       std::vector<ParticleCollisionEvent>& events) const {
    events.clear();
    for (const HitObject& h : _stepHits) {
        if (h.object.Get() == &other) {
            events = h.events;
            break;
        }
    }
    return static_cast<int>(events.size());
}

}  // namespace engine
