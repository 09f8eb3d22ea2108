#include "game/battle/flow/LoadSceneFromButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/battle/flow/SceneLoader.h"

namespace Script::Utils {

void LoadSceneFromButton::Start() {
    auto* button = GetComponent<engine::ui::Button>();
    if (button == nullptr) {
        engine::Log::Error("[LoadSceneFromButton] No button on {0}", GetGameObject().Name());
        return;
    }
    // The name is read at the click; a handle, as the button may outlive this component.
    button->OnClick().AddListener([self = engine::Ref<LoadSceneFromButton>(this)] {
        if (self) {
            SceneLoader::LoadScene(self->sceneName);
        }
    });
}

}  // namespace Script::Utils
