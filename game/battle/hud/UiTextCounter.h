#pragma once

#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace Script::Ui::Battle::Hud {

// A HUD counter: one text label that the main player's binders write, found through `Derived::instance`
// from the moment it wakes (null once it is destroyed).
template <typename Derived>
class UiTextCounter : public engine::Component {
  public:
    static inline engine::Ref<Derived> instance;

    // Editor-set; the label on the same object when left empty.
    engine::Ref<engine::ui::Text> counter;

    void Awake() override {
        instance = static_cast<Derived*>(this);
        if (!counter) {
            counter = GetComponent<engine::ui::Text>();
        }
    }

  protected:
    void Write(std::string value) {
        if (engine::ui::Text* label = counter.Get()) {
            label->SetText(std::move(value));
        }
    }
};

}  // namespace Script::Ui::Battle::Hud
