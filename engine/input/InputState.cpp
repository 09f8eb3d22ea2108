/*
 * Turns injected input into one snapshot per frame and keeps the previous one for comparison. The
 * Input-phase hook calls EnsureFrame, which runs BeginFrame once per frame number; that shifts the
 * current snapshot to previous and takes the next from the queue or from the persistent state.
 * Setters change only what later snapshots are built from, so readers see the effect after a
 * coming BeginFrame. Reset does not call Attach, because Attach itself uses it. No locking is
 * done, so calls must not overlap between threads.
 */
#include "engine/input/InputState.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

InputState& InputState::Instance() {
    static InputState state;
    return state;
}

void InputState::Attach() {
    Runtime* runtime = Runtime::TryCurrent();
    if (runtime == nullptr) {
        return;
    }
    // Comparing addresses is not enough, since a new runtime may be allocated where a destroyed
    // one stood; the expired token tells them apart.
    if (runtime == _runtime && !_runtimeToken.expired()) {
        return;
    }
    Reset();
    // A frame number left from the earlier runtime could match one of the new runtime's and make
    // EnsureFrame skip that snapshot.
    _frame = -1;
    auto token = std::make_shared<int>(0);
    // Only a weak reference stays here, so the copy captured by the hook below decides the token's
    // lifetime.
    _runtimeToken = token;
    _runtime = runtime;
    // Input hooks run before every other part of the frame, so the snapshot is ready for the event
    // system (whose hook is added later) and for every Update.
    runtime->AddPhaseHook(FramePhase::Input, [token] { InputState::Instance().EnsureFrame(); });
}

void InputState::EnsureFrame() {
    Attach();
    if (_runtime == nullptr || _frame == _runtime->FrameCount()) {
        return;
    }
    _frame = _runtime->FrameCount();
    BeginFrame();
}

void InputState::BeginFrame() {
    _previous = std::move(_current);
    if (!_queued.empty()) {
        // A queued frame is taken as it stands; simulated fingers and one-shot events wait for the
        // first frame built from the persistent state again.
        _current = std::move(_queued.front());
        _queued.pop_front();
        return;
    }
    _current = BuildFromPersistentState();
}

InputSnapshot InputState::BuildFromPersistentState() {
    InputSnapshot next;
    for (Finger& finger : _fingers) {
        Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        if (finger.pendingBegin) {
            // A finger that went down and up between two frames still shows its Began frame first.
            touch.phase = TouchPhase::Began;
            finger.pendingBegin = false;
        } else if (finger.pendingEnd) {
            touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            touch.deltaPosition = finger.position - finger.reported;
        } else if (finger.position != finger.reported) {
            touch.phase = TouchPhase::Moved;
            touch.deltaPosition = finger.position - finger.reported;
        } else {
            touch.phase = TouchPhase::Stationary;
        }
        // Makes the next delta start here: moving from x 10 to 25 reports 15, and without further
        // movement the next built frame says Stationary.
        finger.reported = finger.position;
        next.touches.push_back(touch);
    }
    // An ended finger leaves only after its last phase was reported. One whose Began was reported
    // in this pass stays, so its pending end comes out in the next built frame.
    std::erase_if(_fingers, [&next](const Finger& f) {
        return std::any_of(next.touches.begin(), next.touches.end(), [&f](const Touch& t) {
            return t.fingerId == f.id && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
        });
    });

    next.mousePosition = _mousePosition;
    next.mouseButtons = _mouseButtons;
    next.mousePresent = _mousePresent;
    next.keysHeld = _keysHeld;
    for (KeyCode key : _keyTaps) {
        // A tap on a key already held adds nothing, and two taps between frames merge into one.
        if (std::find(next.keysHeld.begin(), next.keysHeld.end(), key) == next.keysHeld.end()) {
            next.keysHeld.push_back(key);
        }
    }
    _keyTaps.clear();
    next.axes = _axes;
    next.inputString = std::move(_typed);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    _typed.clear();
    return next;
}

const InputSnapshot& InputState::Current() {
    Attach();
    return _current;
}

const InputSnapshot& InputState::Previous() {
    Attach();
    return _previous;
}

void InputState::QueueFrame(InputSnapshot snapshot) {
    Attach();
    _queued.push_back(std::move(snapshot));
}

int InputState::QueuedFrames() {
    Attach();
    return static_cast<int>(_queued.size());
}

InputState::Finger* InputState::FindFinger(int fingerId) {
    auto it = std::find_if(_fingers.begin(), _fingers.end(),
                           [fingerId](const Finger& f) { return f.id == fingerId; });
    return it == _fingers.end() ? nullptr : &*it;
}

bool InputState::BeginTouch(int fingerId, Vector2 position) {
    Attach();
    if (FindFinger(fingerId) != nullptr) {
        Log::Error("[Input] BeginTouch: finger {0} is already down", fingerId);
        return false;
    }
    // Position and reported position start equal. The id stays taken until the finger's final
    // phase has been shown.
    _fingers.push_back({fingerId, position, position});
    return true;
}

bool InputState::MoveTouch(int fingerId, Vector2 position) {
    Attach();
    Finger* finger = FindFinger(fingerId);
    // A finger waiting for its end counts as lifted already.
    if (finger == nullptr || finger->pendingEnd) {
        Log::Error("[Input] MoveTouch: finger {0} is not down", fingerId);
        return false;
    }
    finger->position = position;
    return true;
}

bool InputState::EndTouch(int fingerId, bool canceled) {
    Attach();
    Finger* finger = FindFinger(fingerId);
    if (finger == nullptr || finger->pendingEnd) {
        Log::Error("[Input] EndTouch: finger {0} is not down", fingerId);
        return false;
    }
    finger->pendingEnd = true;
    finger->canceled = canceled;
    return true;
}

bool InputState::IsTouchDown(int fingerId) {
    Attach();
    const Finger* finger = FindFinger(fingerId);
    return finger != nullptr && !finger->pendingEnd;
}

void InputState::SetMousePosition(Vector2 position) {
    Attach();
    _mousePosition = position;
    _mousePresent = true;
}

void InputState::SetMouseButton(int button, bool held) {
    Attach();
    if (button < 0 || button >= InputSnapshot::MouseButtonCount) {
        Log::Error("[Input] No mouse button {0}", button);
        return;
    }
    _mouseButtons[static_cast<std::size_t>(button)] = held;
    _mousePresent = true;
}

void InputState::SetMousePresent(bool present) {
    Attach();
    _mousePresent = present;
}

void InputState::SetAxis(std::string name, float value) {
    Attach();
    _axes[std::move(name)] = Mathf::Clamp(value, -1.f, 1.f);
}

void InputState::SetKey(KeyCode key, bool held) {
    Attach();
    // Keeps each key at most once. A press and release between two frames leaves no trace, because
    // only the list's state at snapshot time counts; TapKey covers that case.
    const auto it = std::find(_keysHeld.begin(), _keysHeld.end(), key);
    if (held && it == _keysHeld.end()) {
        _keysHeld.push_back(key);
    } else if (!held && it != _keysHeld.end()) {
        _keysHeld.erase(it);
    }
}

void InputState::TapKey(KeyCode key) {
    Attach();
    _keyTaps.push_back(key);
}

void InputState::TypeText(std::string_view text) {
    Attach();
    _typed += text;
}

// Leaves `_runtime`, its token and `_frame` alone, so the installed hook keeps working and
// EnsureFrame takes no second snapshot in the same frame.
void InputState::Reset() {
    _current = {};
    _previous = {};
    _queued.clear();
    _fingers.clear();
    _mousePosition = {};
    _mouseButtons = {};
    _mousePresent = false;
    _keysHeld.clear();
    _keyTaps.clear();
    _axes.clear();
    _typed.clear();
}

}  // namespace engine
