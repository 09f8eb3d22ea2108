/*
 * Walks the mesh's bone list once and logs one line per bone; an object without a skinned mesh
 * logs nothing.
 */
#include "game/battle/view/GetSkinnedMeshRendererBones.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Script::CharacterView {

void GetSkinnedMeshRendererBones::Start() {
    const auto* mesh = GetComponent<engine::SkinnedMeshRenderer>();
    if (mesh == nullptr) {
        return;
    }
    // Names come out in list order, but a skipped bone leaves no line: with index 2 destroyed, the
    // third line names index 3.
    for (const engine::Transform* bone : mesh->Bones()) {
        // A destroyed bone has no name to show.
        if (bone != nullptr) {
            engine::Log::Error("{0}", bone->GetGameObject().Name());
        }
    }
}

}  // namespace Script::CharacterView
