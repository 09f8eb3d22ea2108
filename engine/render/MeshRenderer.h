#pragma once

#include <string>

#include "engine/render/Renderer.h"

namespace engine {

// A renderer of a static mesh (props, weapons, parts that are not skinned).
class MeshRenderer final : public Renderer {
  public:
    // The mesh's name, as the part's data gives it.
    std::string mesh;
};

}  // namespace engine
