#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/Disposable.h"

namespace engine {
class Camera;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace Script::Ui::Battle::Hud {

// The floating damage numbers of the battle HUD: a ring of text labels among its children (a screen-space
// canvas). Each hit takes the next label, shows "-amount" at the hit's screen point, then the label
// rises and fades out on its own; with more hits in flight than labels the oldest number is cut off.
class UiShowDamageValue : public engine::Component {
  public:
    static constexpr float RiseSpeed = 160.f;  // screen units per second
    // A label at or below this alpha has faded out.
    static constexpr float FadedAlpha = 0.01f;

    // The HUD's numbers from the moment they wake until they are destroyed (null otherwise).
    static engine::Ref<UiShowDamageValue> instance;

    // Editor-set.
    engine::Color32 normalColor{255, 255, 255, 255};
    engine::Color32 criticalColor{255, 64, 48, 255};

    // `damageAmount` as "-amount" over the world point `damagePoint`.
    void ShowDamage(engine::Vector3 damagePoint, int damageAmount, bool isCritical);

    // The labels of the ring, in the order they are used.
    std::vector<engine::ui::Text*> Labels() const;
    // The label the next hit takes.
    int CurrentIndex() const { return _currentIndex; }
    // Whether the label of ring slot `index` is still rising and fading.
    bool IsAnimating(int index) const;

    void Awake() override;
    void OnDestroy() override;

  private:
    struct DamageLabel {
        // The label's object carries its transform, so the label's handle guards both.
        engine::Ref<engine::ui::Text> text;
        engine::rx::Disposable animation;
    };

    // One frame of a label's fade and rise; ends its animation once it is transparent enough.
    void Animate(DamageLabel& label);
    void EndAnimation(DamageLabel& label);

    // This object's own transform, which lives as long as the component.
    engine::Transform* _damagesTransform = nullptr;
    engine::rx::CompositeDisposable _disposables;
    engine::Ref<engine::Camera> _mainCamera;
    std::vector<DamageLabel> _damages;
    int _currentIndex = 0;
};

}  // namespace Script::Ui::Battle::Hud
