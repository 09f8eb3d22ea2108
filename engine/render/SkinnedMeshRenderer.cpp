/*
 * Converts between the transforms callers pass and the object handles stored here, so a binding
 * never keeps a raw pointer to a bone. Each read resolves the handles afresh.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

Transform* TransformOf(const Ref<GameObject>& object) {
    GameObject* o = object.Get();
    return o == nullptr ? nullptr : &o->GetTransform();
}

Ref<GameObject> ObjectOf(Transform* transform) {
    return transform == nullptr ? Ref<GameObject>() : Ref<GameObject>(transform->GetGameObject());
}

}  // namespace

Transform* SkinnedMeshRenderer::RootBone() const {
    return TransformOf(_rootBone);
}

void SkinnedMeshRenderer::SetRootBone(Transform* bone) {
    _rootBone = ObjectOf(bone);
}

std::vector<Transform*> SkinnedMeshRenderer::Bones() const {
    std::vector<Transform*> bones;
    bones.reserve(_bones.size());
    for (const Ref<GameObject>& bone : _bones) {
        // Nulls are kept, not skipped, so indices still match the binding: A, B, C with B
        // destroyed reads A, null, C.
        bones.push_back(TransformOf(bone));
    }
    return bones;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
    _bones.clear();
    _bones.reserve(bones.size());
    for (Transform* bone : bones) {
        _bones.push_back(ObjectOf(bone));
    }
}

}  // namespace engine
