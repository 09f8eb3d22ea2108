/*
 * Keeps the level names, the level in use and a change counter in one state object, created on
 * first use. Both setters clamp the level, so it stays within the list, or at 0 when the list is
 * empty. Reset replaces the whole state at once.
 */
#include "engine/core/QualitySettings.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct QualityState {
    std::vector<std::string> names{"Performance", "Quality", "Hangar"};
    int level = 1;
    int changes = 0;
};

QualityState& State() {
    static QualityState state;
    return state;
}

// std::clamp needs low <= high, and an empty list would give a high bound of -1, hence the
// separate 0.
int Clamp(int index, const std::vector<std::string>& names) {
    return names.empty() ? 0 : std::clamp(index, 0, static_cast<int>(names.size()) - 1);
}

}  // namespace

const std::vector<std::string>& QualitySettings::Names() {
    return State().names;
}

void QualitySettings::SetNames(std::vector<std::string> names) {
    QualityState& state = State();
    state.names = std::move(names);
    state.level = Clamp(state.level, state.names);
}

int QualitySettings::GetQualityLevel() {
    return State().level;
}

void QualitySettings::SetQualityLevel(int index) {
    QualityState& state = State();
    const int level = Clamp(index, state.names);
    if (level != index) {
        Log::Warning("[QualitySettings] Quality level {0} does not exist (0 to {1}); using {2}.", index,
                     static_cast<int>(state.names.size()) - 1, level);
    }
    // Comes after the warning: with level 2 of three in use, a request for 7 still warns but does
    // not count as a change.
    if (level == state.level) {
        return;
    }
    state.level = level;
    ++state.changes;
}

int QualitySettings::ChangeCount() {
    return State().changes;
}

void QualitySettings::Reset() {
    State() = QualityState{};
}

}  // namespace engine
