/*
 * Applies a quality level at scene changes and when the player's performance choice is set. That
 * choice reaches later battles through the stored preference, which the scene change reads back.
 */
#include "game/battle/flow/QualityAssistant.h"

#include "engine/core/Application.h"
#include "engine/core/QualitySettings.h"
#include "game/data/prefs/ProjectPrefs.h"

namespace Script::Utils {

void QualityAssistant::SetQualityLevelOnChangeScene(bool hangar) {
    // A stored level outside the engine's levels is clamped (and logged) by the engine.
    const int level =
        hangar || engine::Application::IsEditor() ? HangarLevel : ProjectPrefs::BattleQualityLevel();
    engine::QualitySettings::SetQualityLevel(level);
}

void QualityAssistant::SetAdaptedQualityLevel(bool performanceMode) {
    const int level = performanceMode ? BattlePerformanceLevel : BattleQualityLevel;
    ProjectPrefs::SetBattleQualityLevel(level);
    engine::QualitySettings::SetQualityLevel(level);
}

// Asks the engine for the level in force, not the stored one, so at hangar level 2 it is false
// even when the stored battle level is 0.
bool QualityAssistant::IsPerformanceMode() {
    return engine::QualitySettings::GetQualityLevel() == BattlePerformanceLevel;
}

}  // namespace Script::Utils
