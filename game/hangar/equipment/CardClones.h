#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Hangar::Equipment {

// The card lists of the first-version screens: clones of a template card under the template's parent.
class CardClones {
  public:
    // `count` clones of the template's object, numbered after it, each active; then the template is
    // deactivated. Nothing without a template.
    template <class Card>
    static std::vector<engine::Ref<Card>> Make(const engine::Ref<Card>& templateCard, int count) {
        std::vector<engine::Ref<Card>> cards;
        if (!templateCard) {
            return cards;
        }
        engine::GameObject& original = templateCard->GetGameObject();
        engine::Transform* parent = original.GetTransform().Parent();
        for (int i = 0; i < count; ++i) {
            engine::GameObject& clone = engine::Objects::Instantiate(original, parent);
            clone.SetName(original.Name() + std::to_string(i));
            Utils::UiSetterUtils::SetShow(clone, true);
            if (Card* card = clone.GetComponent<Card>()) {
                cards.emplace_back(*card);
            }
        }
        Utils::UiSetterUtils::SetShow(original, false);
        return cards;
    }
};

}  // namespace Script::Ui::Hangar::Equipment
