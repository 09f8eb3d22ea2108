#pragma once

#include "engine/core/Component.h"

namespace Script::CharacterView {

// Development aid: when its scene starts, logs at error level the name of every bone of the skinned
// mesh on its object, so that a part's bone list can be read off the log. It changes nothing.
class GetSkinnedMeshRendererBones : public engine::Component {
  public:
    void Start() override;
};

}  // namespace Script::CharacterView
