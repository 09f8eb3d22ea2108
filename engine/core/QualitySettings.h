#pragma once

#include <string>
#include <vector>

namespace engine {

// The graphics quality levels of the platform and the one in use. Nothing here draws, so a level is a
// name and an index; the setting is the runtime's, for the game to choose and a test to read.
// Defaults: three levels, "Performance" (0), "Quality" (1) and "Hangar" (2), level 1 in use.
// Main thread only.
class QualitySettings {
  public:
    QualitySettings() = delete;

    static const std::vector<std::string>& Names();
    // Replaces the levels (a platform with other levels). The level in use is clamped to the new list.
    static void SetNames(std::vector<std::string> names);

    static int GetQualityLevel();
    // A level outside 0..count-1 is clamped to the nearest one, with a warning naming both.
    static void SetQualityLevel(int index);
    // How many times the level in use changed since the last Reset (a test's probe).
    static int ChangeCount();

    // Back to the defaults above (Application::Reset calls this).
    static void Reset();
};

}  // namespace engine
