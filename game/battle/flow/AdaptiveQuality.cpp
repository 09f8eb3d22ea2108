#include "game/battle/flow/AdaptiveQuality.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/battle/flow/QualityAssistant.h"

namespace Script::Utils {
namespace {

constexpr float SlowFps = 30.f;
constexpr float FastFps = 50.f;
constexpr int MaxWarnings = 100;

}  // namespace

void AdaptiveQuality::Start() {
    _performanceMode = QualityAssistant::IsPerformanceMode();
    if (engine::ui::Text* text = fpsText.Get()) {
        text->SetText("");
    }
}

void AdaptiveQuality::Update() {
    OnFrame(engine::Time::UnscaledDeltaTime());
}

void AdaptiveQuality::OnFrame(float deltaTime) {
    if (!(deltaTime > 0.f)) {
        return;
    }
    const float fps = 1.f / deltaTime;
    _changeQualityTimer += deltaTime;

    const bool warning = _performanceMode ? fps > FastFps : fps < SlowFps;
    if (!warning) {
        _numberOfWarnings = std::clamp(_numberOfWarnings - 1, 0, MaxWarnings);
        return;
    }

    ++_numberOfWarnings;
    if (_changeQualityTimer <= 0.f || _numberOfWarnings <= NumberOfWarningsToChange) {
        return;
    }
    // Each cooldown is named after the switch it holds back: after going to performance, the change back
    // to quality waits ChangeToQualityCooldown, and the other way round.
    if (_performanceMode) {
        QualityAssistant::SetAdaptedQualityLevel(false);
        _changeQualityTimer = -ChangeToPerformanceCooldown;
    } else {
        QualityAssistant::SetAdaptedQualityLevel(true);
        _changeQualityTimer = -ChangeToQualityCooldown;
    }
    _numberOfWarnings = 0;
    _performanceMode = !_performanceMode;
}

}  // namespace Script::Utils
