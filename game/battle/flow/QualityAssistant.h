#pragma once

namespace Script::Utils {

// Chooses the engine's graphics quality level for the scene the game changes to: the hangar level
// for the hangar (and for every scene in the editor), the stored battle level for a battle.
class QualityAssistant {
  public:
    QualityAssistant() = delete;

    static constexpr int BattlePerformanceLevel = 0;
    static constexpr int BattleQualityLevel = 1;
    static constexpr int HangarLevel = 2;

    static void SetQualityLevelOnChangeScene(bool hangar);
    // Performance mode takes level 0, else level 1; the choice is stored as the device setting
    // "BattleQualityLevel" for the next battle, then applied.
    static void SetAdaptedQualityLevel(bool performanceMode);
    static bool IsPerformanceMode();
};

}  // namespace Script::Utils
