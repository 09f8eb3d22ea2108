#pragma once

#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A picture in a canvas: a sprite (null shows a plain rectangle of the colour), a colour and, for
// filled images such as progress bars and cool-downs, a fill amount.
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    std::shared_ptr<const Sprite> GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    // The sprite's name, empty when there is none.
    std::string SpriteName() const { return _sprite ? _sprite->name : std::string(); }

    Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }

    // 0..1; values outside are clamped.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

  private:
    std::shared_ptr<const Sprite> _sprite;
    Type _type = Type::Simple;
    float _fillAmount = 1.f;
};

}  // namespace engine::ui
