#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

// A parameter the game writes by name; its default is what an animator starts with.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot test a bool or a trigger; Greater / Less a float or an int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.f;
};

// A named moment of a clip; the animator raises it as OnAnimationEvent(functionName) on every component
// of its object when the state's time passes it.
struct AnimationEvent {
    float time = 0.f;  // seconds from the start of the clip
    std::string functionName;
};

// One clip of the table. A clip without a length is a pose: it never ends and raises no end-time
// transition. A clip that does not loop holds its last frame once it has played through.
struct AnimatorState {
    std::string name;
    float length = 0.f;
    bool loop = false;
    float speed = 1.f;
    std::vector<AnimationEvent> events;
};

struct AnimatorStateTransition {
    std::string destination;
    // All must hold. The triggers among them are consumed when the transition is taken.
    std::vector<AnimatorCondition> conditions;
    // Taken only once the source clip has played to its end (for a looping clip: its first cycle).
    bool hasExitTime = false;
    // For transitions from any state: whether it may re-enter the state already playing.
    bool canTransitionToSelf = false;
};

// The state table of one object template, shared (read-only) by every animator made from it: the
// parameters with their defaults, the clips and the transitions between them. Built once, in template
// builders: add the parameters and states first, then the transitions that refer to them. Mistakes
// (a second parameter of the same name, a transition to an unknown state, a condition on an unknown
// parameter or of the wrong kind) are logged as errors and the faulty entry is left out.
class AnimatorController {
  public:
    struct ResolvedCondition {
        AnimatorConditionMode mode;
        int parameter;  // index into Parameters()
        float threshold;
    };
    struct ResolvedTransition {
        int destination;  // index into States()
        std::vector<ResolvedCondition> conditions;
        bool hasExitTime;
        bool canTransitionToSelf;
    };

    explicit AnimatorController(std::string name);

    const std::string& Name() const { return _name; }

    AnimatorController& AddFloat(std::string name, float defaultValue = 0.f);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    AnimatorController& AddParameter(AnimatorControllerParameter parameter);

    // The first state added is the default state unless SetDefaultState names another.
    AnimatorController& AddState(AnimatorState state);
    AnimatorController& SetDefaultState(std::string_view name);

    AnimatorController& AddTransition(std::string_view from, AnimatorStateTransition transition);
    // Tested before the playing state's own transitions, whatever state plays.
    AnimatorController& AddAnyStateTransition(AnimatorStateTransition transition);

    const std::vector<AnimatorControllerParameter>& Parameters() const { return _parameters; }
    // Index into Parameters(), -1 when no parameter has that name's hash.
    int FindParameter(int nameHash) const;
    int FindParameter(std::string_view name) const;

    const std::vector<AnimatorState>& States() const { return _states; }
    int FindState(std::string_view name) const;
    // -1 while the table has no state.
    int DefaultState() const { return _defaultState; }

    const std::vector<ResolvedTransition>& TransitionsFrom(int state) const;
    const std::vector<ResolvedTransition>& AnyStateTransitions() const { return _anyState; }

  private:
    bool Resolve(const AnimatorStateTransition& transition, std::string_view from,
                 ResolvedTransition& out) const;

    std::string _name;
    std::vector<AnimatorControllerParameter> _parameters;
    std::unordered_map<int, int> _parameterByHash;
    std::vector<AnimatorState> _states;
    std::vector<std::vector<ResolvedTransition>> _transitions;  // per state, in the order added
    std::vector<ResolvedTransition> _anyState;
    int _defaultState = -1;
};

}  // namespace engine
