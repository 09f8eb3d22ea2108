#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/testing/UiDriver.h"

namespace game_app {

// A stretch of autoplay's road, walked as a player walks it: a list of steps, each a gesture (through the
// UI driver or fingers on the touch areas) and the outcome it waits for, read off what is on screen. A
// step that does not see its outcome within its time fails the walk, naming the step.
class Walk {
  public:
    Walk(engine::Runtime& runtime, std::string area);
    virtual ~Walk() = default;
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // Runs the next gesture when its turn has come; called between frames. Answers false once the walk
    // is over (Failure() tells whether it failed).
    bool Act();
    const std::string& Failure() const { return _failure; }

  protected:
    struct Step {
        std::string name;
        std::function<void()> act;
        // Whether the step's outcome has arrived; checked every frame after the act.
        std::function<bool()> done;
        // Runs every frame while the outcome is awaited (steering a soldier, holding a finger).
        std::function<void()> tick;
        double timeoutSeconds = 20.0;
    };

    // A step counts as done at once when `done` is empty.
    void Add(std::string name, std::function<void()> act, std::function<bool()> done = {},
             double timeoutSeconds = 20.0);
    // A step that runs `tick` every frame until `done`.
    void AddWhile(std::string name, std::function<void()> act, std::function<void()> tick,
                  std::function<bool()> done, double timeoutSeconds);
    // A step that waits for `scene` to become the active scene.
    void AddSceneWait(std::string name, std::string scene, double timeoutSeconds);
    // A step only acts once the screen lets a player act; by default at once.
    virtual bool Ready() const { return true; }
    // Runs first on every call of Act, whatever the step: what the walk watches all along.
    virtual void Observe() {}
    // Called once when the walk ends early (a failure): fingers still down are lifted.
    virtual void OnFailed() {}
    // Ends the walk with `reason`, printed as a "[game] ..." line.
    void Fail(const std::string& reason);

    bool Shown(const std::string& path) const;
    std::string Text(const std::string& path) const;
    // Seconds of the game clock since the current step acted.
    double StepSeconds() const;

    engine::Runtime& _runtime;
    engine::testing::UiDriver _ui;

  private:
    std::string _area;
    std::vector<Step> _steps;
    std::size_t _next = 0;
    bool _acted = false;
    // Since when the current step waits for the screen to let it act; negative once it acted.
    double _waitingSince = -1.0;
    double _stepStart = 0.0;
    std::string _failure;
};

// "Screen/Child" for a screen path and the rest.
std::string At(const char* screen, const std::string& rest);

// The digits of a label as a number (labels may group thousands); 0 without any.
long long Number(const std::string& label);

}  // namespace game_app
