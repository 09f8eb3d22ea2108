// The collision world under a battle's load: a map-sized static mesh with walls, cover and pick-up
// triggers, 16 soldiers on kinematic bodies walking about under the constant downward velocity, and 30
// bullet particles a second swept through it. One benchmark iteration is one frame that runs exactly one
// fixed step, so the time per iteration is the cost of a fixed step of the whole battle's physics.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/MapLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float MapHalfSize = 60.f;  // 120 x 120 m, a large battle map
constexpr int GroundCells = 60;      // 7,200 triangles of gently rolling ground
constexpr int SoldierCount = 16;
constexpr int ShooterCount = 6;
constexpr float BulletsPerSecondEach = 5.f;  // 30 a second in all

float GroundHeight(float x, float z) {
    return 0.4f * std::sin(x * 0.15f) * std::cos(z * 0.11f);
}

void BuildMap(std::mt19937& random) {
    GameObject& ground = GameObject::Create("Ground");
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    const float step = 2.f * MapHalfSize / GroundCells;
    for (int z = 0; z <= GroundCells; ++z) {
        for (int x = 0; x <= GroundCells; ++x) {
            const float px = -MapHalfSize + step * static_cast<float>(x);
            const float pz = -MapHalfSize + step * static_cast<float>(z);
            vertices.push_back({px, GroundHeight(px, pz), pz});
        }
    }
    for (int z = 0; z < GroundCells; ++z) {
        for (int x = 0; x < GroundCells; ++x) {
            const int i = z * (GroundCells + 1) + x;
            indices.insert(indices.end(),
                           {i, i + GroundCells + 1, i + 1, i + 1, i + GroundCells + 1, i + GroundCells + 2});
        }
    }
    ground.AddComponent<engine::MeshCollider>().SetMesh(std::move(vertices), std::move(indices));

    // Outer walls, then 120 pieces of cover and buildings, 40 of them with a jump zone around them.
    auto box = [](const char* name, Vector3 position, Vector3 size, bool trigger) -> GameObject& {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        auto& collider = object.AddComponent<engine::BoxCollider>();
        collider.SetSize(size);
        collider.SetIsTrigger(trigger);
        return object;
    };
    box("WallN", {0.f, 2.f, MapHalfSize}, {2.f * MapHalfSize, 4.f, 1.f}, false);
    box("WallS", {0.f, 2.f, -MapHalfSize}, {2.f * MapHalfSize, 4.f, 1.f}, false);
    box("WallE", {MapHalfSize, 2.f, 0.f}, {1.f, 4.f, 2.f * MapHalfSize}, false);
    box("WallW", {-MapHalfSize, 2.f, 0.f}, {1.f, 4.f, 2.f * MapHalfSize}, false);
    std::uniform_real_distribution<float> place(-MapHalfSize + 5.f, MapHalfSize - 5.f);
    std::uniform_real_distribution<float> extent(0.6f, 6.f);
    for (int i = 0; i < 120; ++i) {
        const Vector3 at{place(random), 0.f, place(random)};
        const Vector3 size{extent(random), 0.5f + extent(random) * 0.5f, extent(random)};
        GameObject& cover = box("Cover", {at.x, size.y * 0.5f, at.z}, size, false);
        cover.GetTransform().SetRotation(engine::Quaternion::Euler(0.f, place(random) * 3.f, 0.f));
        if (i < 40) {
            box("JumpObstacle", {at.x, 0.5f, at.z}, {size.x + 2.f, 1.f, size.z + 2.f}, true)
                .SetTag("JumpObstacle");
        }
    }
    // Pick-up spots.
    for (int i = 0; i < 24; ++i) {
        GameObject& pickup = GameObject::Create("Pickable");
        pickup.SetTag("Pickable");
        pickup.GetTransform().SetPosition({place(random), 0.5f, place(random)});
        auto& sphere = pickup.AddComponent<engine::SphereCollider>();
        sphere.SetRadius(0.5f);
        sphere.SetIsTrigger(true);
    }
}

// Walks in a direction, changes it every second and a half, as a bot between decisions does.
class Wanderer : public engine::Component {
  public:
    explicit Wanderer(unsigned seed) : _random(seed) {}
    void Awake() override { _body = GetComponent<engine::KinematicBody>(); }
    void FixedUpdate() override {
        if (--_stepsLeft <= 0) {
            std::uniform_real_distribution<float> angle(0.f, 2.f * engine::Mathf::Pi);
            const float a = angle(_random);
            _direction = {std::cos(a), 0.f, std::sin(a)};
            _stepsLeft = 75;
            GetTransform().SetRotation(engine::Quaternion::LookRotation(_direction));
        }
        const float m = 5.f;
        _body->SetVelocity({_direction.x * m, -m, _direction.z * m});
    }
    void OnTriggerEnter(engine::Collider& other) override {
        triggers += other.CompareTag("Pickable") ? 1 : 0;
    }
    int triggers = 0;

  private:
    std::mt19937 _random;
    engine::KinematicBody* _body = nullptr;
    Vector3 _direction;
    int _stepsLeft = 0;
};

// What a bullet component does on a hit: fetch the step's events.
class BulletHits : public engine::Component {
  public:
    void Awake() override { _system = GetComponent<engine::ParticleSystem>(); }
    void OnParticleCollision(GameObject& other) override {
        hits += _system->GetCollisionEvents(other, _events);
    }
    int hits = 0;

  private:
    engine::ParticleSystem* _system = nullptr;
    std::vector<engine::ParticleCollisionEvent> _events;
};

struct Battle;
void AddSoldiers(Battle& battle, const std::vector<Vector3>& feet);

struct Battle {
    std::vector<engine::KinematicBody*> bodies;
    std::vector<BulletHits*> guns;
};

Battle BuildBattle() {
    std::mt19937 random(2024);
    BuildMap(random);
    Battle battle;
    std::uniform_real_distribution<float> place(-MapHalfSize + 3.f, MapHalfSize - 3.f);
    std::vector<Vector3> feet;
    for (int i = 0; i < SoldierCount; ++i) {
        feet.push_back({place(random), 1.f, place(random)});
    }
    AddSoldiers(battle, feet);
    return battle;
}

void AddSoldiers(Battle& battle, const std::vector<Vector3>& feet) {
    for (int i = 0; i < static_cast<int>(feet.size()); ++i) {
        GameObject& soldier = GameObject::Create("Soldier");
        soldier.SetTag("Shootable");
        soldier.GetTransform().SetPosition(feet[static_cast<std::size_t>(i)]);
        auto& capsule = soldier.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.35f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0.f, 0.9f, 0.f});
        battle.bodies.push_back(&soldier.AddComponent<engine::KinematicBody>());
        soldier.AddComponent<Wanderer>(static_cast<unsigned>(i + 1));
        if (i < ShooterCount) {
            GameObject& gun = GameObject::Create("Bullets", &soldier.GetTransform());
            gun.GetTransform().SetLocalPosition({0.2f, 1.3f, 0.4f});
            auto& bullets = gun.AddComponent<engine::ParticleSystem>();
            bullets.SetRateOverTime(BulletsPerSecondEach);
            bullets.SetStartSpeed(120.f);
            bullets.SetStartLifetime(1.f);
            bullets.SetConeAngle(2.f);
            bullets.SetCollisionEnabled(true);
            battle.guns.push_back(&gun.AddComponent<BulletHits>());
        }
    }
}

engine::RuntimeSettings OneFixedStepPerFrame() {
    return engine::RuntimeSettings{.simulatedFrameSeconds = 0.02, .fixedDeltaSeconds = 0.02};
}

void BM_PhysicsBattleFixedStep(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime(OneFixedStepPerFrame());
    Battle battle = BuildBattle();
    runtime.StepFrames(50);  // land everyone and fill the air with bullets
    for (auto _ : state) {
        runtime->Step();
    }
    int hits = 0;
    for (BulletHits* gun : battle.guns) {
        hits += gun->hits;
    }
    int grounded = 0;
    for (engine::KinematicBody* body : battle.bodies) {
        grounded += body->IsGrounded() ? 1 : 0;
    }
    state.counters["soldiers"] = SoldierCount;
    state.counters["grounded"] = grounded;
    state.counters["bulletHits"] = hits;
    state.counters["stepsPerSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsBattleFixedStep)->Unit(benchmark::kMicrosecond);

// The largest shipped map (its ground, walls and cover are boxes) with 16 soldiers from its team spawn
// points, walking and shooting as above.
void BM_PhysicsJungleMapFixedStep(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime(OneFixedStepPerFrame());
    engine::MapLoadResult map;
    if (!engine::MapLoader::Load("maps/Jungle_MP_Map", map)) {
        state.SkipWithError("the map did not load");
        return;
    }
    // A team match: eight soldiers from each team's spawn list.
    std::vector<Vector3> feet;
    for (const char* list : {"SpawnPointsTeamA", "SpawnPointsTeamB"}) {
        if (GameObject* points = GameObject::Find(list)) {
            for (std::size_t i = 0; i < points->Children().size() && i < SoldierCount / 2; ++i) {
                feet.push_back(points->Children()[i]->GetTransform().Position() + Vector3{0.f, 0.2f, 0.f});
            }
        }
    }
    if (feet.size() < SoldierCount) {
        state.SkipWithError("the map has fewer than 8 spawn points per team");
        return;
    }
    Battle battle;
    AddSoldiers(battle, feet);
    runtime.StepFrames(50);
    for (auto _ : state) {
        runtime->Step();
    }
    int grounded = 0;
    for (engine::KinematicBody* body : battle.bodies) {
        grounded += body->IsGrounded() ? 1 : 0;
    }
    state.counters["grounded"] = grounded;
    state.counters["colliders"] = static_cast<double>(engine::Physics::OverlapSphere({}, 1e4f).size());
}
BENCHMARK(BM_PhysicsJungleMapFixedStep)->Unit(benchmark::kMicrosecond);

// The same battle with the guns silent: what the 16 walking bodies cost.
void BM_PhysicsBattleWalkingStep(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime(OneFixedStepPerFrame());
    Battle battle = BuildBattle();
    for (BulletHits* gun : battle.guns) {
        gun->GetComponent<engine::ParticleSystem>()->Stop();
    }
    runtime.StepFrames(50);
    for (auto _ : state) {
        runtime->Step();
    }
}
BENCHMARK(BM_PhysicsBattleWalkingStep)->Unit(benchmark::kMicrosecond);

// The same battle without the soldiers' moves and bullets: what syncing and pair finding cost alone.
void BM_PhysicsBattleIdleStep(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime(OneFixedStepPerFrame());
    Battle battle = BuildBattle();
    for (engine::KinematicBody* body : battle.bodies) {
        body->GetGameObject().GetComponent<Wanderer>()->SetEnabled(false);
        body->SetVelocity({0.f, -5.f, 0.f});
    }
    for (BulletHits* gun : battle.guns) {
        gun->GetComponent<engine::ParticleSystem>()->Stop();
    }
    runtime.StepFrames(50);
    for (auto _ : state) {
        runtime->Step();
    }
}
BENCHMARK(BM_PhysicsBattleIdleStep)->Unit(benchmark::kMicrosecond);

// A bot's line-of-sight ray from inside its own capsule towards an enemy, on the full map.
void BM_PhysicsLineOfSightRay(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime(OneFixedStepPerFrame());
    Battle battle = BuildBattle();
    runtime.StepFrames(10);
    std::size_t i = 0;
    int seen = 0;
    for (auto _ : state) {
        engine::KinematicBody* from = battle.bodies[i % battle.bodies.size()];
        engine::KinematicBody* to = battle.bodies[(i + 5) % battle.bodies.size()];
        const Vector3 eye = from->Position() + Vector3{0.f, 0.8f, 0.f};
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(eye, to->Position() + Vector3{0.f, 0.8f, 0.f} - eye, 60.f, hit,
                                     engine::Physics::DefaultRaycastLayers, &from->GetGameObject())) {
            seen += hit.collider->CompareTag("Shootable") ? 1 : 0;
        }
        ++i;
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsLineOfSightRay)->Unit(benchmark::kMicrosecond);

// The battle as a bot battle runs it: the 16 soldiers walk and each, every fixed step, looks at two
// foes and checks the ground ahead, as the bots' senses and the movement do. Everything physics costs
// in one step of a 16-soldier battle without bullets.
class Senses : public engine::Component {
  public:
    Senses(std::vector<engine::KinematicBody*>& all, std::size_t index) : _all(all), _index(index) {}
    void FixedUpdate() override {
        const Vector3 eye = GetTransform().Position() + Vector3{0.f, 1.6f, 0.f};
        for (std::size_t k : {std::size_t{3}, std::size_t{8}}) {
            const engine::KinematicBody* foe = _all[(_index + k) % _all.size()];
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(eye, foe->Position() + Vector3{0.f, 1.2f, 0.f} - eye, 60.f, hit,
                                         engine::Physics::DefaultRaycastLayers, &GetGameObject())) {
                seen += hit.collider->CompareTag("Shootable") ? 1 : 0;
            }
        }
        engine::RaycastHit ground;
        if (engine::Physics::Raycast(eye + GetTransform().Forward(), Vector3::Down(), 4.f, ground)) {
            ++grounded;
        }
    }
    int seen = 0;
    int grounded = 0;

  private:
    std::vector<engine::KinematicBody*>& _all;
    std::size_t _index;
};

void BM_PhysicsSoldiersStep(benchmark::State& state) {
    engine::testing::SteppedRuntime runtime(OneFixedStepPerFrame());
    Battle battle = BuildBattle();
    for (BulletHits* gun : battle.guns) {
        gun->GetComponent<engine::ParticleSystem>()->Stop();
    }
    std::vector<Senses*> senses;
    for (std::size_t i = 0; i < battle.bodies.size(); ++i) {
        senses.push_back(&battle.bodies[i]->GetGameObject().AddComponent<Senses>(battle.bodies, i));
    }
    runtime.StepFrames(50);
    for (auto _ : state) {
        runtime->Step();
    }
    int seen = 0;
    int grounded = 0;
    for (const Senses* s : senses) {
        seen += s->seen;
        grounded += s->grounded;
    }
    state.counters["soldiers"] = SoldierCount;
    state.counters["seenPerStep"] = static_cast<double>(seen) / static_cast<double>(state.iterations() + 50);
    state.counters["groundPerStep"] =
        static_cast<double>(grounded) / static_cast<double>(state.iterations() + 50);
}
BENCHMARK(BM_PhysicsSoldiersStep)->Unit(benchmark::kMicrosecond);

// Boxes on a square field, a metre and a half apart, some turned; rays from random points on one side
// of the field to random points on the other, at head height through the boxes.
std::vector<engine::Transform*> BuildBoxField(int count) {
    std::vector<engine::Transform*> boxes;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        GameObject& box = GameObject::Create("Box");
        box.GetTransform().SetPosition(
            {1.5f * static_cast<float>(i % side), 0.5f, 1.5f * static_cast<float>(i / side)});
        box.GetTransform().SetRotation(engine::Quaternion::Euler(0.f, static_cast<float>(i * 7 % 90), 0.f));
        box.AddComponent<engine::BoxCollider>().SetSize({0.6f, 1.f, 0.6f});
        boxes.push_back(&box.GetTransform());
    }
    return boxes;
}

struct FieldRay {
    Vector3 origin;
    Vector3 direction;
};

std::vector<FieldRay> FieldRays(int count) {
    const float extent = 1.5f * std::ceil(std::sqrt(static_cast<float>(count)));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(0.f, extent);
    std::uniform_real_distribution<float> height(0.1f, 0.9f);
    std::vector<FieldRay> rays;
    for (int i = 0; i < 256; ++i) {
        const Vector3 from{along(random), height(random), -1.f};
        const Vector3 to{along(random), height(random), extent + 1.f};
        rays.push_back({from, to - from});
    }
    return rays;
}

// Rays through a world of `colliders` boxes; with `moveOne`, one box is turned just before each ray (a
// door, a soldier turning between two looks), so the query must place it first.
void RunFieldRays(benchmark::State& state, bool moveOne) {
    engine::testing::SteppedRuntime runtime(OneFixedStepPerFrame());
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::Transform*> boxes = BuildBoxField(count);
    const std::vector<FieldRay> rays = FieldRays(count);
    runtime.StepFrames(1);
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        if (moveOne) {
            boxes[(i * 37) % boxes.size()]->SetRotation(
                engine::Quaternion::Euler(0.f, static_cast<float>(i % 360), 0.f));
        }
        const FieldRay& ray = rays[i++ % rays.size()];
        engine::RaycastHit hit;
        hits += engine::Physics::Raycast(ray.origin, ray.direction, 1000.f, hit) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["colliders"] = count;
    state.SetItemsProcessed(state.iterations());
}

// In a world where nothing moved since the last step.
void BM_PhysicsRay(benchmark::State& state) {
    RunFieldRays(state, false);
}
BENCHMARK(BM_PhysicsRay)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRayAfterMove(benchmark::State& state) {
    RunFieldRays(state, true);
}
BENCHMARK(BM_PhysicsRayAfterMove)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
