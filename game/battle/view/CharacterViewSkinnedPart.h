#pragma once

#include <vector>

#include "game/battle/view/CharacterViewPart.h"

namespace engine {
class Transform;
}

namespace Script::CharacterView {

// A holder whose parts are skinned meshes: a created part is bound to the character's skeleton, which
// the holder names (the part templates carry no bones of their own).
class CharacterViewSkinnedPart : public CharacterViewPart {
  public:
    // Editor-set: the skeleton of the character template.
    engine::Transform* rootBone = nullptr;
    std::vector<engine::Transform*> bones;

  protected:
    void OnPartCreated(engine::GameObject& part) override;
};

}  // namespace Script::CharacterView
