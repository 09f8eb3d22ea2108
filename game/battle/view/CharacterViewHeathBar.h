#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine

namespace Script::CharacterView {

// The small world-space bar over bots and other players' soldiers: a health fill coloured by side and an
// armour fill. Every write happens only when the value differs from what the bar shows.
class CharacterViewHeathBar : public engine::Component {
  public:
    static constexpr float MinHealthFill = 0.05f;
    static constexpr engine::Color FriendColor{0.f, 1.f, 0.f, 1.f};
    static constexpr engine::Color EnemyColor{1.f, 0.f, 0.f, 1.f};
    static constexpr engine::Color ArmorColor{0.f, 0.47f, 1.f, 1.f};

    // Editor-set.
    engine::Ref<engine::GameObject> healthBar;
    engine::Ref<engine::ui::Image> healthBarSlider;
    engine::Ref<engine::ui::Image> armorBarSlider;

    void SetColor(bool friendly);
    // A dead character's bar hides; a living one keeps a sliver of fill however little health is left.
    void SetHealthValue(float percent);
    void SetArmorValue(float percent);
};

}  // namespace Script::CharacterView
