/*
 * Passes injected input on to the single InputState, which checks and stores it until a coming
 * snapshot picks it up. Whole frames go into a queue; everything else changes the persistent state
 * or the one-shot events. No state is kept here, so refusals and error lines come from InputState.
 */
#include "engine/input/InputInjector.h"

#include "engine/input/InputState.h"

namespace engine {

void InputInjector::QueueFrame(InputSnapshot snapshot) {
    InputState::Instance().QueueFrame(std::move(snapshot));
}
int InputInjector::QueuedFrames() {
    return InputState::Instance().QueuedFrames();
}

bool InputInjector::BeginTouch(int fingerId, Vector2 position) {
    return InputState::Instance().BeginTouch(fingerId, position);
}
bool InputInjector::MoveTouch(int fingerId, Vector2 position) {
    return InputState::Instance().MoveTouch(fingerId, position);
}
bool InputInjector::EndTouch(int fingerId) {
    // Ending and cancelling share one path; the flag only decides whether the last snapshot of the
    // finger says Ended or Canceled.
    return InputState::Instance().EndTouch(fingerId, false);
}
bool InputInjector::CancelTouch(int fingerId) {
    return InputState::Instance().EndTouch(fingerId, true);
}
bool InputInjector::IsTouchDown(int fingerId) {
    return InputState::Instance().IsTouchDown(fingerId);
}

void InputInjector::SetMousePosition(Vector2 position) {
    InputState::Instance().SetMousePosition(position);
}
void InputInjector::SetMouseButton(int button, bool held) {
    InputState::Instance().SetMouseButton(button, held);
}
void InputInjector::SetMousePresent(bool present) {
    InputState::Instance().SetMousePresent(present);
}

void InputInjector::SetAxis(std::string name, float value) {
    InputState::Instance().SetAxis(std::move(name), value);
}
void InputInjector::SetKey(KeyCode key, bool held) {
    InputState::Instance().SetKey(key, held);
}
void InputInjector::TapKey(KeyCode key) {
    InputState::Instance().TapKey(key);
}
void InputInjector::TypeText(std::string_view text) {
    InputState::Instance().TypeText(text);
}

void InputInjector::Reset() {
    // Takes effect at once: the current snapshot is emptied too.
    InputState::Instance().Reset();
}

}  // namespace engine
