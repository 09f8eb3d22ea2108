/*
 * Binds a newly created part to the holder's skeleton, so that its mesh follows the character's
 * bones; a part without a skinned mesh is logged and stays unbound.
 */
#include "game/battle/view/CharacterViewSkinnedPart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Script::CharacterView {

void CharacterViewSkinnedPart::OnPartCreated(engine::GameObject& part) {
    auto* mesh = part.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (mesh == nullptr) {
        engine::Log::Error("[CharacterViewPart] The part \"{0}\" has no skinned mesh to bind.", part.Name());
        return;
    }
    mesh->SetRootBone(rootBone);
    // Skin weights refer to bones by index, so the order of this list matters as much as its
    // contents.
    mesh->SetBones(bones);
}

}  // namespace Script::CharacterView
