/*
 * Builds an animation state table call by call and turns the names callers use into vector
 * indices. Parameters go into a list with a hash map beside it, states into a list with a parallel
 * list of outgoing transitions. Transitions pass through Resolve, which looks their names up in
 * both, so states and parameters must be added before the transitions that mention them. Entries
 * are only appended, which keeps stored indices valid. A faulty entry is logged and the builder
 * call still returns the controller, so a chain of calls goes on.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// The final return is reached only by a value outside the enumerators, since the switch covers all
// of them. A float fits Greater and Less but neither Equals nor NotEqual.
bool ModeFits(Mode mode, Type type) {
    switch (mode) {
        case Mode::If:
        case Mode::IfNot:
            return type == Type::Bool || type == Type::Trigger;
        case Mode::Greater:
        case Mode::Less:
            return type == Type::Float || type == Type::Int;
        case Mode::Equals:
        case Mode::NotEqual:
            return type == Type::Int;
    }
    return false;
}

}  // namespace

AnimatorController::AnimatorController(std::string name) : _name(std::move(name)) {}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    return AddParameter({std::move(name), Type::Float, defaultValue, 0, false});
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    return AddParameter({std::move(name), Type::Int, 0.f, defaultValue, false});
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    return AddParameter({std::move(name), Type::Bool, 0.f, 0, defaultValue});
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter({std::move(name), Type::Trigger, 0.f, 0, false});
}

AnimatorController& AnimatorController::AddParameter(AnimatorControllerParameter parameter) {
    const int hash = Animator::StringToHash(parameter.name);
    // The key is the hash, so two different names with equal hashes clash just as a repeated name
    // does; the one declared first stays.
    if (const auto found = _parameterByHash.find(hash); found != _parameterByHash.end()) {
        Log::Error("[AnimatorController] {0}: parameter '{1}' clashes with '{2}'; left out.", _name,
                   parameter.name, _parameters[static_cast<std::size_t>(found->second)].name);
        return *this;
    }
    // A trigger starts unset whatever the caller wrote.
    if (parameter.type == Type::Trigger) {
        parameter.defaultBool = false;
    }
    // Must come before the push: the size read here is the index the parameter is about to get, so
    // with two parameters present the third maps to 2.
    _parameterByHash.emplace(hash, static_cast<int>(_parameters.size()));
    _parameters.push_back(std::move(parameter));
    return *this;
}

AnimatorController& AnimatorController::AddState(AnimatorState state) {
    if (FindState(state.name) >= 0) {
        Log::Error("[AnimatorController] {0}: a second state '{1}'; left out.", _name, state.name);
        return *this;
    }
    if (state.length < 0.f) {
        Log::Error("[AnimatorController] {0}: state '{1}' has a negative length; taken as a pose.", _name,
                   state.name);
        state.length = 0.f;
    }
    // The stable sort keeps events with equal times in the order given: times 0.5, 0.2, 0.5 become
    // 0.2 followed by the two 0.5 events in their original order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    _states.push_back(std::move(state));
    // Gives the new state an empty transition list at its own index. AddTransition indexes this
    // list with a state index, so the two pushes must stay paired.
    _transitions.emplace_back();
    // Holds only for the first state, which sits at index 0; later states leave the choice alone.
    if (_defaultState < 0) {
        _defaultState = 0;
    }
    return *this;
}

// The state must already be added; an unknown name leaves the earlier default in place.
AnimatorController& AnimatorController::SetDefaultState(std::string_view name) {
    const int index = FindState(name);
    if (index < 0) {
        Log::Error("[AnimatorController] {0}: no state '{1}' to start in.", _name, name);
        return *this;
    }
    _defaultState = index;
    return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string_view from,
                                                      AnimatorStateTransition transition) {
    const int source = FindState(from);
    if (source < 0) {
        Log::Error("[AnimatorController] {0}: no state '{1}' to leave; transition left out.", _name, from);
        return *this;
    }
    ResolvedTransition resolved;
    // After a failure `resolved` may be half filled, so it is stored only when Resolve answers
    // true.
    if (Resolve(transition, from, resolved)) {
        _transitions[static_cast<std::size_t>(source)].push_back(std::move(resolved));
    }
    return *this;
}

AnimatorController& AnimatorController::AddAnyStateTransition(AnimatorStateTransition transition) {
    ResolvedTransition resolved;
    if (Resolve(transition, "Any State", resolved)) {
        _anyState.push_back(std::move(resolved));
    }
    return *this;
}

bool AnimatorController::Resolve(const AnimatorStateTransition& transition, std::string_view from,
                                 ResolvedTransition& out) const {
    const int destination = FindState(transition.destination);
    if (destination < 0) {
        Log::Error("[AnimatorController] {0}: transition {1} -> '{2}' leads to no state; left out.", _name,
                   from, transition.destination);
        return false;
    }
    out.destination = destination;
    out.hasExitTime = transition.hasExitTime;
    out.canTransitionToSelf = transition.canTransitionToSelf;
    out.conditions.clear();
    // One bad condition rejects the whole transition. Skipping just that condition would leave a
    // transition that demands less than was asked for and could be taken too early.
    for (const AnimatorCondition& condition : transition.conditions) {
        const int parameter = FindParameter(condition.parameter);
        if (parameter < 0) {
            Log::Error(
                "[AnimatorController] {0}: transition {1} -> {2} tests unknown parameter '{3}'; left out.",
                _name, from, transition.destination, condition.parameter);
            return false;
        }
        if (!ModeFits(condition.mode, _parameters[static_cast<std::size_t>(parameter)].type)) {
            Log::Error(
                "[AnimatorController] {0}: transition {1} -> {2} tests '{3}' in a way its kind does not "
                "allow; left out.",
                _name, from, transition.destination, condition.parameter);
            return false;
        }
        out.conditions.push_back({condition.mode, parameter, condition.threshold});
    }
    return true;
}

int AnimatorController::FindParameter(int nameHash) const {
    const auto found = _parameterByHash.find(nameHash);
    return found == _parameterByHash.end() ? -1 : found->second;
}

int AnimatorController::FindParameter(std::string_view name) const {
    const int index = FindParameter(Animator::StringToHash(name));
    // Two names may share a hash; only the declared name answers.
    if (index >= 0 && _parameters[static_cast<std::size_t>(index)].name != name) {
        return -1;
    }
    return index;
}

// AddState refuses duplicate names, so at most one state can match.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::vector<AnimatorController::ResolvedTransition>& AnimatorController::TransitionsFrom(
    int state) const {
    // Lets a caller pass an index out of range, such as the -1 of DefaultState() on an empty
    // table, and loop over nothing. It is static because the returned reference must outlive the
    // call.
    static const std::vector<ResolvedTransition> none;
    if (state < 0 || state >= static_cast<int>(_transitions.size())) {
        return none;
    }
    return _transitions[static_cast<std::size_t>(state)];
}

}  // namespace engine
