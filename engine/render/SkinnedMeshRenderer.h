#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace engine {

// A renderer of a mesh deformed by a skeleton: the root bone and the bones (transforms of the
// character that wears the part) it is bound to. A part installed on a character takes that
// character's bones. Bones are held by handle: a destroyed bone reads null.
class SkinnedMeshRenderer final : public Renderer {
  public:
    // The mesh's name, as the part's data gives it.
    std::string mesh;

    Transform* RootBone() const;
    void SetRootBone(Transform* bone);
    // In binding order; null where a bone was destroyed.
    std::vector<Transform*> Bones() const;
    void SetBones(const std::vector<Transform*>& bones);
    int BoneCount() const { return static_cast<int>(_bones.size()); }

  private:
    Ref<GameObject> _rootBone;
    std::vector<Ref<GameObject>> _bones;
};

}  // namespace engine
