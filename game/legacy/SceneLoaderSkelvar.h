#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace Script::Utils::SceneLoaders {

// The component of the earlier game's loader scene "Loader": loads the next scene with a progress bar.
// A device's very first pass goes straight into the current battle level.
class SceneLoaderSkelvar : public engine::Component {
  public:
    static constexpr const char* IsFirstLaunchKey = "IsFirstLaunch";

    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::CanvasGroup> blackFlickAlpha;

    static bool IsFirstLaunch();
    static void SetIsFirstLaunch(bool value);

    void Start() override;
    void Update() override;

  private:
    std::shared_ptr<engine::AsyncOperation> _loading;
};

}  // namespace Script::Utils::SceneLoaders
