#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine::physics_test {

// One frame is exactly one fixed step, so a test can count steps in frames.
inline RuntimeSettings OneStepPerFrame() {
    return RuntimeSettings{.simulatedFrameSeconds = 0.02, .fixedDeltaSeconds = 0.02};
}

// A flat square of ground at height y, as a triangle mesh of cells x cells quads (map geometry is meshes).
inline GameObject& MakeGround(float halfSize = 50.f, float y = 0.f, int cells = 10) {
    GameObject& ground = GameObject::Create("Ground");
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    const float step = 2.f * halfSize / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            vertices.push_back(
                {-halfSize + step * static_cast<float>(x), y, -halfSize + step * static_cast<float>(z)});
        }
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const int i = z * (cells + 1) + x;
            indices.insert(indices.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
        }
    }
    ground.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
    return ground;
}

inline GameObject& MakeBox(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    GameObject& box = GameObject::Create(name);
    box.GetTransform().SetPosition(position);
    auto& collider = box.AddComponent<BoxCollider>();
    collider.SetSize(size);
    collider.SetIsTrigger(trigger);
    return box;
}

// A soldier-sized body: capsule 1.8 high, radius 0.35, feet at the object's position.
struct Soldier {
    GameObject* object;
    KinematicBody* body;
    CapsuleCollider* capsule;
};

inline Soldier MakeSoldier(const std::string& name, Vector3 feet) {
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition(feet);
    auto& capsule = object.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0.f, 0.9f, 0.f});
    auto& body = object.AddComponent<KinematicBody>();
    return {&object, &body, &capsule};
}

}  // namespace engine::physics_test
