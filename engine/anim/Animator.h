#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

// Plays an object's state table: holds the parameter values, takes transitions when their conditions
// hold and raises the clips' animation events on the object's components. Nothing is drawn; the state
// and the values are what the game and tests read.
//
// Each frame (in Update, scaled by the game clock and Speed()):
//   1. at most one transition is taken: those from any state first, then the playing state's own, each
//      in the order the table lists them; the triggers it tested are consumed;
//   2. the playing state's time advances, and every event whose time it passes is raised, in time order,
//      as OnAnimationEvent(name) on every live component of the object (this one included).
// A trigger stays set until a transition consumes it or ResetTrigger clears it.
//
// Parameters are addressed by name or by StringToHash(name). Writing a parameter the table lacks, or of
// another kind, logs a warning and changes nothing; reading one answers the kind's zero.
class Animator : public Component {
  public:
    // The id of a parameter name (stable across runs and builds: 32-bit FNV-1a). Usable in constants.
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t hash = 2166136261u;
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);  // modulo 2^32, as C++20 defines it
    }

    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }
    // Starts over: every parameter at its default, the default state at time 0, trigger counts at 0.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;

    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;

    // Also sets or clears a trigger.
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    // Also answers whether a trigger is set.
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;

    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    bool HasParameter(std::string_view name) const;
    // How often the trigger was set since the controller was given (triggers are consumed, so this is
    // the record of what was asked of the animator).
    int TriggerSetCount(std::string_view name) const;

    // Empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Seconds since the playing state was entered, scaled by the state's speed.
    float CurrentStateTime() const { return static_cast<float>(_stateTime); }
    // Time over clip length (above 1 once a clip has played through); 0 for a pose.
    float NormalizedTime() const;

    // Jumps to a state at once (its events from `normalizedTime` on are raised as it plays).
    void Play(std::string_view stateName, float normalizedTime = 0.f);

    // One step of the table by `seconds` of game time, times Speed() (Update passes the frame's delta).
    void Advance(float seconds);

    void Update() override;

  private:
    struct Value {
        float f = 0.f;
        int i = 0;
        bool b = false;
        int triggerSets = 0;
    };

    // Index into the controller's parameters, or -1 after a warning.
    int Slot(int id, std::string_view name, AnimatorControllerParameterType expected, bool boolOrTrigger,
             bool warn) const;
    int Slot(std::string_view name, AnimatorControllerParameterType expected, bool boolOrTrigger,
             bool warn) const;
    void Enter(int state, double time);
    bool TryTransition();
    bool ConditionsHold(const AnimatorController::ResolvedTransition& transition) const;
    void RaiseEvents(double from, double to, bool includeFrom);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Value> _values;
    float _speed = 1.f;
    int _state = -1;
    double _stateTime = 0.0;
    // Whether events at exactly the entry time are still to be raised.
    bool _entryEventsPending = false;
    // Changes on every state entry, so an event handler that moves the table stops the old state's events.
    unsigned _entrySerial = 0;
};

}  // namespace engine
