#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace engine {
class Collider;
}

namespace Script::Tutorial {

// A trigger zone that shows a message box while a character (a collider tagged "Shootable") is inside.
class ShowMessageAtPlayerColliding : public engine::Component {
  public:
    static constexpr const char* MessageKey = "hit_all_targets";

    // Editor-set.
    engine::Ref<engine::GameObject> messageBox;
    engine::Ref<engine::ui::Text> messageText;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Hides the box if it still exists.
    void OnDisable() override;
};

}  // namespace Script::Tutorial
