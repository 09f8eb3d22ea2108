/*
 * Runs a controller's state table for one object. Parameter access goes through Slot, which turns
 * a name or id into an index valid for both the controller's parameter list and _values. Advance,
 * called each frame from Update, first lets TryTransition test the conditions and possibly Enter
 * another state, then moves the state's time and hands the span it crossed to RaiseEvents. Event
 * handlers may call back into the animator or destroy it, so state is stored before they run, and
 * _entrySerial tells RaiseEvents when to stop.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CallbackGuard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

std::string_view TypeName(Type type) {
    switch (type) {
        case Type::Float:
            return "float";
        case Type::Int:
            return "int";
        case Type::Bool:
            return "bool";
        case Type::Trigger:
            return "trigger";
    }
    return "?";
}

// Parameters written by id have no name to report; the id stands in for it.
std::string Shown(int id, std::string_view name) {
    return name.empty() ? fmt::format("#{0}", id) : std::string(name);
}

}  // namespace

// Bumps the entry serial even when no state is entered, so a handler that swaps or clears the
// controller ends the event round it was called from.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _values.clear();
    _state = -1;
    _stateTime = 0.0;
    _entryEventsPending = false;
    ++_entrySerial;
    if (!_controller) {
        return;
    }
    // Filled in the list's order, so _values[i] always belongs to Parameters()[i]; Slot and the
    // resolved conditions rely on this.
    for (const AnimatorControllerParameter& parameter : _controller->Parameters()) {
        Value value;
        value.f = parameter.defaultFloat;
        value.i = parameter.defaultInt;
        value.b = parameter.defaultBool;
        _values.push_back(value);
    }
    // With a negative default the animator stays without a state, and Advance does nothing until
    // Play picks one.
    if (_controller->DefaultState() >= 0) {
        Enter(_controller->DefaultState(), 0.0);
    }
}

// An empty name means lookup by id. With boolOrTrigger, bools and triggers both fit, so SetBool
// may write a trigger, while SetTrigger on a bool is refused. With warn off, which the getters
// use, a miss returns -1 silently.
int Animator::Slot(int id, std::string_view name, Type expected, bool boolOrTrigger, bool warn) const {
    if (!_controller) {
        if (warn) {
            Log::Warning("[Animator] {0}: no controller, parameter '{1}' ignored.", Name(), Shown(id, name));
        }
        return -1;
    }
    const int index = name.empty() ? _controller->FindParameter(id) : _controller->FindParameter(name);
    if (index < 0) {
        if (warn) {
            Log::Warning("[Animator] {0}: parameter '{1}' does not exist.", Name(), Shown(id, name));
        }
        return -1;
    }
    const Type actual = _controller->Parameters()[static_cast<std::size_t>(index)].type;
    const bool fits =
        actual == expected || (boolOrTrigger && (actual == Type::Bool || actual == Type::Trigger));
    if (!fits) {
        if (warn) {
            Log::Warning("[Animator] {0}: parameter '{1}' is a {2}, not a {3}.", Name(),
                         _controller->Parameters()[static_cast<std::size_t>(index)].name, TypeName(actual),
                         TypeName(expected));
        }
        return -1;
    }
    return index;
}

int Animator::Slot(std::string_view name, Type expected, bool boolOrTrigger, bool warn) const {
    // The hash matters only when the name is empty, as the lookup otherwise goes by name.
    return Slot(StringToHash(name), name, expected, boolOrTrigger, warn);
}

// Kinds are not converted: writing to an int parameter here warns and leaves it as it was.
void Animator::SetFloat(std::string_view name, float value) {
    if (const int slot = Slot(name, Type::Float, false, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].f = value;
    }
}

void Animator::SetFloat(int id, float value) {
    if (const int slot = Slot(id, {}, Type::Float, false, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].f = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int slot = Slot(name, Type::Float, false, false);
    return slot >= 0 ? _values[static_cast<std::size_t>(slot)].f : 0.f;
}

float Animator::GetFloat(int id) const {
    const int slot = Slot(id, {}, Type::Float, false, false);
    return slot >= 0 ? _values[static_cast<std::size_t>(slot)].f : 0.f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int slot = Slot(name, Type::Int, false, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].i = value;
    }
}

void Animator::SetInteger(int id, int value) {
    if (const int slot = Slot(id, {}, Type::Int, false, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].i = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    const int slot = Slot(name, Type::Int, false, false);
    return slot >= 0 ? _values[static_cast<std::size_t>(slot)].i : 0;
}

int Animator::GetInteger(int id) const {
    const int slot = Slot(id, {}, Type::Int, false, false);
    return slot >= 0 ? _values[static_cast<std::size_t>(slot)].i : 0;
}

// Setting a trigger this way arms it like SetTrigger but does not raise its set count.
void Animator::SetBool(std::string_view name, bool value) {
    if (const int slot = Slot(name, Type::Bool, true, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].b = value;
    }
}

void Animator::SetBool(int id, bool value) {
    if (const int slot = Slot(id, {}, Type::Bool, true, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].b = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int slot = Slot(name, Type::Bool, true, false);
    return slot >= 0 && _values[static_cast<std::size_t>(slot)].b;
}

bool Animator::GetBool(int id) const {
    const int slot = Slot(id, {}, Type::Bool, true, false);
    return slot >= 0 && _values[static_cast<std::size_t>(slot)].b;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int slot = Slot(name, Type::Trigger, false, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].b = true;
        // Counts calls, not changes: two calls before a transition give a count of 2, though the
        // trigger is consumed once.
        ++_values[static_cast<std::size_t>(slot)].triggerSets;
    }
}

void Animator::SetTrigger(int id) {
    if (const int slot = Slot(id, {}, Type::Trigger, false, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].b = true;
        ++_values[static_cast<std::size_t>(slot)].triggerSets;
    }
}

// Disarms the trigger but keeps its count, which records requests rather than the present state.
void Animator::ResetTrigger(std::string_view name) {
    if (const int slot = Slot(name, Type::Trigger, false, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].b = false;
    }
}

void Animator::ResetTrigger(int id) {
    if (const int slot = Slot(id, {}, Type::Trigger, false, true); slot >= 0) {
        _values[static_cast<std::size_t>(slot)].b = false;
    }
}

bool Animator::HasParameter(std::string_view name) const {
    return _controller && _controller->FindParameter(name) >= 0;
}

int Animator::TriggerSetCount(std::string_view name) const {
    const int slot = Slot(name, Type::Trigger, false, false);
    return slot >= 0 ? _values[static_cast<std::size_t>(slot)].triggerSets : 0;
}

const std::string& Animator::CurrentStateName() const {
    // Static, so that a reference can be returned when there is no state. Otherwise the reference
    // points into the controller and lasts no longer than it does.
    static const std::string none;
    if (!_controller || _state < 0) {
        return none;
    }
    return _controller->States()[static_cast<std::size_t>(_state)].name;
}

float Animator::NormalizedTime() const {
    if (!_controller || _state < 0) {
        return 0.f;
    }
    const float length = _controller->States()[static_cast<std::size_t>(_state)].length;
    // State time is not wrapped for looping clips: 3 seconds into a 2-second loop gives 1.5.
    return length > 0.f ? static_cast<float>(_stateTime / length) : 0.f;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!_controller) {
        Log::Warning("[Animator] {0}: no controller, cannot play '{1}'.", Name(), stateName);
        return;
    }
    const int state = _controller->FindState(stateName);
    if (state < 0) {
        Log::Warning("[Animator] {0}: state '{1}' does not exist.", Name(), stateName);
        return;
    }
    const float length = _controller->States()[static_cast<std::size_t>(state)].length;
    // A negative start is clamped to 0; 0.5 of a 2-second clip starts at 1 second. Nothing is
    // raised here, only on the next Advance.
    Enter(state, std::max(0.f, normalizedTime) * length);
}

// The single way into a state. The pending flag lets an event placed exactly at the entry time
// fire, which the open start of a normal step would leave out.
void Animator::Enter(int state, double time) {
    _state = state;
    _stateTime = time;
    _entryEventsPending = true;
    ++_entrySerial;
}

// All conditions must hold, so a transition without any always passes. Reads triggers without
// clearing them; TryTransition does that for the one it takes.
bool Animator::ConditionsHold(const AnimatorController::ResolvedTransition& transition) const {
    for (const auto& condition : transition.conditions) {
        const Value& value = _values[static_cast<std::size_t>(condition.parameter)];
        const Type type = _controller->Parameters()[static_cast<std::size_t>(condition.parameter)].type;
        // Int values are widened so that Greater and Less share one strict comparison: 3 is not
        // greater than a threshold of 3.
        const float number = type == Type::Int ? static_cast<float>(value.i) : value.f;
        bool holds = false;
        switch (condition.mode) {
            case Mode::If:
                holds = value.b;
                break;
            case Mode::IfNot:
                holds = !value.b;
                break;
            case Mode::Greater:
                holds = number > condition.threshold;
                break;
            case Mode::Less:
                holds = number < condition.threshold;
                break;
            case Mode::Equals:
                // The threshold is stored as a float and rounded to the nearest integer before
                // comparing.
                holds = value.i == static_cast<int>(std::lround(condition.threshold));
                break;
            case Mode::NotEqual:
                holds = value.i != static_cast<int>(std::lround(condition.threshold));
                break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// Takes the first transition that holds, so list order is priority. Needs a controller and a valid
// state, which Advance checks.
bool Animator::TryTransition() {
    const AnimatorController::ResolvedTransition* taken = nullptr;
    for (const auto& transition : _controller->AnyStateTransitions()) {
        // Without this, an any-state transition whose conditions stay true would restart its own
        // state every frame.
        if (transition.destination == _state && !transition.canTransitionToSelf) {
            continue;
        }
        if (ConditionsHold(transition)) {
            taken = &transition;
            break;
        }
    }
    if (!taken) {
        const float length = _controller->States()[static_cast<std::size_t>(_state)].length;
        for (const auto& transition : _controller->TransitionsFrom(_state)) {
            // Exit time means a full pass of the clip: with a length of 1.5 the transition is held
            // back at 1.4 and free from 1.5 on. It stays free in later loops, as the time never
            // wraps. A state of zero length never gets past this check.
            if (transition.hasExitTime && (length <= 0.f || _stateTime < length)) {
                continue;
            }
            if (ConditionsHold(transition)) {
                taken = &transition;
                break;
            }
        }
    }
    if (!taken) {
        return false;
    }
    // Clears the triggers of the taken transition alone; others that are set stay armed for later
    // frames.
    for (const auto& condition : taken->conditions) {
        if (_controller->Parameters()[static_cast<std::size_t>(condition.parameter)].type == Type::Trigger) {
            _values[static_cast<std::size_t>(condition.parameter)].b = false;
        }
    }
    Enter(taken->destination, 0.0);
    return true;
}

void Animator::Advance(float seconds) {
    if (!_controller || _state < 0) {
        return;
    }
    // Comes before the state is looked up, so this step's time and speed go to the state just
    // entered.
    TryTransition();

    const AnimatorState& state = _controller->States()[static_cast<std::size_t>(_state)];
    // A negative speed is clamped to a standstill, so time never runs backwards and RaiseEvents
    // always gets from <= to.
    const double delta = std::max(0.0, static_cast<double>(seconds) * _speed * state.speed);
    const double from = _stateTime;
    const double to = from + delta;
    const bool includeFrom = _entryEventsPending;
    // The flag and the time are both written before events are raised. A handler that calls Play
    // sets them anew, and writing them afterwards would undo its jump.
    _entryEventsPending = false;
    _stateTime = to;
    // A step of no length still runs right after entry, so events at the entry time fire even
    // while the speed is 0.
    if (delta > 0.0 || includeFrom) {
        RaiseEvents(from, to, includeFrom);
    }
}

void Animator::RaiseEvents(double from, double to, bool includeFrom) {
    const AnimatorState& state = _controller->States()[static_cast<std::size_t>(_state)];
    if (state.events.empty()) {
        return;
    }
    // The names first: a handler may replace the controller, and with it the state read here.
    std::vector<std::string> due;
    const double length = state.length;
    // The start is excluded and the end included, so an event on the border of two steps is raised
    // once: one at 0.5 fires in the step 0.4 to 0.5, not in 0.5 to 0.6. On entry the start counts
    // too.
    const auto passes = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    if (state.loop && length > 0.0) {
        // Checks each cycle the step touches, so a long step raises an event once per pass. With
        // length 1, a step from 0.5 to 3.2 visits cycles 0 to 3, and an event at 0.25 fires twice,
        // at 1.25 and 2.25.
        const auto firstCycle = static_cast<long long>(std::floor(from / length));
        const auto lastCycle = static_cast<long long>(std::floor(to / length));
        for (long long cycle = std::max(0LL, firstCycle); cycle <= lastCycle; ++cycle) {
            for (const AnimationEvent& event : state.events) {
                if (passes(static_cast<double>(cycle) * length + event.time)) {
                    due.push_back(event.functionName);
                }
            }
        }
    } else {
        for (const AnimationEvent& event : state.events) {
            // A clip that does not loop never passes its end: events after it are never reached.
            if ((length <= 0.0 || event.time <= length) && passes(event.time)) {
                due.push_back(event.functionName);
            }
        }
    }

    // A handler may destroy this animator, so the reference and the serial are kept in locals that
    // remain valid.
    const Ref<Animator> self(this);
    const unsigned serial = _entrySerial;
    for (const std::string& name : due) {
        // Every component as it stands when this event is raised; one destroyed meanwhile is skipped.
        std::vector<Ref<Component>> receivers;
        for (Component* component : GetGameObject().GetComponents<Component>()) {
            receivers.emplace_back(component);
        }
        for (const Ref<Component>& receiver : receivers) {
            if (Component* component = receiver.Get()) {
                CallbackGuard::Run(*component, "OnAnimationEvent",
                                   [component, &name] { component->OnAnimationEvent(name); });
            }
        }
        // Tested after all receivers have had the current event, so they all hear it even if one
        // moved the table; the later names are dropped. The reference comes first, as the serial
        // can't be read from a destroyed animator.
        if (!self || _entrySerial != serial) {
            return;
        }
    }
}

void Animator::Update() {
    Advance(Time::DeltaTime());
}

}  // namespace engine
