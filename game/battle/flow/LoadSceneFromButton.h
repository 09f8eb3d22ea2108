#pragma once

#include <string>

#include "engine/core/Component.h"

namespace Script::Utils {

// A button that changes scene through the loader: its click calls SceneLoader::LoadScene(sceneName).
// Needs a button on its own object; without one it logs an error and does nothing.
class LoadSceneFromButton : public engine::Component {
  public:
    // Editor-set.
    std::string sceneName;

    void Start() override;
};

}  // namespace Script::Utils
