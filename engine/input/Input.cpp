/*
 * Answers the game's questions about input from two snapshots held by InputState: the current one
 * and the one before it. Held state is read from the current snapshot alone, while the down and up
 * queries compare both, so an edge shows in a single snapshot. No input is stored here; reading
 * through InputState also binds that state to the current runtime.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/input/InputState.h"

namespace engine {
namespace {

bool Holds(const InputSnapshot& snapshot, KeyCode key) {
    return std::find(snapshot.keysHeld.begin(), snapshot.keysHeld.end(), key) != snapshot.keysHeld.end();
}

// An index outside the array counts as not held, so the public queries answer false for it instead
// of throwing as GetTouch does.
bool ButtonHeld(const InputSnapshot& snapshot, int button) {
    if (button < 0 || button >= InputSnapshot::MouseButtonCount) {
        return false;
    }
    return snapshot.mouseButtons[static_cast<std::size_t>(button)];
}

}  // namespace

int Input::TouchCount() {
    return static_cast<int>(InputState::Instance().Current().touches.size());
}

const Touch& Input::GetTouch(int index) {
    const auto& touches = InputState::Instance().Current().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " outside 0.." +
                                std::to_string(static_cast<int>(touches.size()) - 1));
    }
    return touches[static_cast<std::size_t>(index)];
}

// The reference points into the current snapshot, so copy what must outlive the frame.
const std::vector<Touch>& Input::Touches() {
    return InputState::Instance().Current().touches;
}

bool Input::MousePresent() {
    return InputState::Instance().Current().mousePresent;
}

Vector2 Input::MousePosition() {
    return InputState::Instance().Current().mousePosition;
}

bool Input::GetMouseButton(int button) {
    return ButtonHeld(InputState::Instance().Current(), button);
}

bool Input::GetMouseButtonDown(int button) {
    InputState& state = InputState::Instance();
    // Held now and not before: going from up to held gives true once, and staying held gives
    // false.
    return ButtonHeld(state.Current(), button) && !ButtonHeld(state.Previous(), button);
}

bool Input::GetMouseButtonUp(int button) {
    InputState& state = InputState::Instance();
    return !ButtonHeld(state.Current(), button) && ButtonHeld(state.Previous(), button);
}

float Input::GetAxis(std::string_view name) {
    const auto& axes = InputState::Instance().Current().axes;
    const auto it = axes.find(name);
    return it == axes.end() ? 0.f : it->second;
}

float Input::GetAxisRaw(std::string_view name) {
    // Neither axis query applies smoothing, so both give the same value.
    return GetAxis(name);
}

bool Input::GetKey(KeyCode key) {
    return Holds(InputState::Instance().Current(), key);
}

bool Input::GetKeyDown(KeyCode key) {
    InputState& state = InputState::Instance();
    return Holds(state.Current(), key) && !Holds(state.Previous(), key);
}

bool Input::GetKeyUp(KeyCode key) {
    InputState& state = InputState::Instance();
    return !Holds(state.Current(), key) && Holds(state.Previous(), key);
}

const std::string& Input::InputString() {
    return InputState::Instance().Current().inputString;
}

}  // namespace engine
