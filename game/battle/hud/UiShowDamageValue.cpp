#include "game/battle/hud/UiShowDamageValue.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rx/Streams.h"
#include "engine/ui/Text.h"

namespace Script::Ui::Battle::Hud {

namespace {

// Channels are cut, not rounded, when stored: rounding would give back the same 8-bit value once a
// channel's step per frame falls under half a unit.
std::uint8_t Channel8(float value) {
    return static_cast<std::uint8_t>(engine::Mathf::Clamp01(value) * 255.f);
}

// One frame of the fade, stored as an 8-bit colour. The alpha always drops by at least one unit: a frame
// that moves it by less (a paused clock, very short frames) would otherwise store it unchanged, and a
// number would hang on the screen for as long as such frames come.
engine::Color FadeTowardTransparent(engine::Color color, float t) {
    const engine::Color clear = engine::Color::Clear();
    const std::uint8_t alpha = engine::Color32::FromColor(color).a;
    const std::uint8_t lowered = alpha == 0 ? 0 : static_cast<std::uint8_t>(alpha - 1);
    const engine::Color32 stored(Channel8(engine::Mathf::Lerp(color.r, clear.r, t)),
                                 Channel8(engine::Mathf::Lerp(color.g, clear.g, t)),
                                 Channel8(engine::Mathf::Lerp(color.b, clear.b, t)),
                                 std::min(Channel8(engine::Mathf::Lerp(color.a, clear.a, t)), lowered));
    return stored.ToColor();
}

engine::Color Transparent(engine::Color color) {
    color.a = 0.f;
    return color;
}

}  // namespace

engine::Ref<UiShowDamageValue> UiShowDamageValue::instance;

void UiShowDamageValue::Awake() {
    instance = this;
    _mainCamera = engine::Camera::Main();
    _damagesTransform = &GetTransform();
    _disposables.AddTo(*this);
    for (engine::ui::Text* text : GetGameObject().GetComponentsInChildren<engine::ui::Text>(true)) {
        text->SetColor(Transparent(text->GetColor()));
        _damages.push_back({engine::Ref(*text), {}});
    }
}

void UiShowDamageValue::OnDestroy() {
    if (instance == this) {
        instance.Reset();
    }
}

std::vector<engine::ui::Text*> UiShowDamageValue::Labels() const {
    std::vector<engine::ui::Text*> labels;
    labels.reserve(_damages.size());
    for (const DamageLabel& label : _damages) {
        labels.push_back(label.text.Get());
    }
    return labels;
}

bool UiShowDamageValue::IsAnimating(int index) const {
    if (index < 0 || index >= static_cast<int>(_damages.size())) {
        return false;
    }
    return !_damages[static_cast<std::size_t>(index)].animation.IsDisposed();
}

void UiShowDamageValue::ShowDamage(engine::Vector3 damagePoint, int damageAmount, bool isCritical) {
    if (_damages.empty()) {
        engine::Log::Error("[UiShowDamageValue] No text labels for the damage numbers.");
        return;
    }
    // The map's camera may come after the HUD woke.
    if (!_mainCamera) {
        _mainCamera = engine::Camera::Main();
    }
    if (!_mainCamera) {
        engine::Log::Error("[UiShowDamageValue] No main camera to place the damage number.");
        return;
    }

    const std::size_t slot = static_cast<std::size_t>(_currentIndex);
    DamageLabel& label = _damages[slot];
    EndAnimation(label);
    if (!label.text) {
        engine::Log::Error("[UiShowDamageValue] The damage label {0} is gone.", _currentIndex);
    } else {
        label.text->SetText("-" + std::to_string(damageAmount));
        label.text->SetColor((isCritical ? criticalColor : normalColor).ToColor());
        const engine::Vector3 screen = _mainCamera->WorldToScreenPoint(damagePoint);
        label.text->GetTransform().SetPosition({screen.x, screen.y, 0.f});

        const engine::Ref<UiShowDamageValue> self(this);
        label.animation = engine::rx::EveryUpdate().Subscribe([self, slot](std::int64_t) {
            if (self) {
                self->Animate(self->_damages[slot]);
            }
        });
        _disposables.Add(label.animation);
    }

    _currentIndex = (_currentIndex + 1) % static_cast<int>(_damages.size());
}

void UiShowDamageValue::Animate(DamageLabel& label) {
    if (!label.text) {
        EndAnimation(label);
        return;
    }
    const float deltaTime = engine::Time::DeltaTime();
    const engine::Color faded = FadeTowardTransparent(label.text->GetColor(), deltaTime);
    label.text->SetColor(faded);
    engine::Transform& transform = label.text->GetTransform();
    transform.SetPosition(transform.Position() + engine::Vector3(0.f, RiseSpeed * deltaTime, 0.f));
    if (faded.a <= FadedAlpha) {
        label.text->SetColor(Transparent(faded));
        EndAnimation(label);
    }
}

void UiShowDamageValue::EndAnimation(DamageLabel& label) {
    if (label.animation) {
        _disposables.Remove(label.animation);
        label.animation.Reset();
    }
}

}  // namespace Script::Ui::Battle::Hud
