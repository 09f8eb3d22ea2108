#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/testing/UiDriver.h"

namespace game_app {

// Autoplay's visit of the hangar, as a new player makes it: through the buttons and labels of the screens
// only (the UI driver), one step at a time, each waiting for what the player would wait for (a screen to
// open, the operation overlay to go). Reports each screen with a "[game] ..." line.
class HangarWalk {
  public:
    explicit HangarWalk(engine::Runtime& runtime);

    // Runs the next gesture when its turn has come; called between frames. Answers false once the walk
    // is over (Failure() tells whether it failed).
    bool Act();
    const std::string& Failure() const { return _failure; }

  private:
    struct Step {
        std::string name;
        std::function<void()> act;
        // Whether the step's outcome has arrived; checked every frame after the act.
        std::function<bool()> done;
        double timeoutSeconds = 20.0;
    };

    void Build();
    void Add(std::string name, std::function<void()> act, std::function<bool()> done = {});
    bool Ready() const;
    bool Shown(const std::string& path) const;
    std::string Text(const std::string& path) const;
    void Back(const std::string& screen);
    void ReportHeader(const char* when) const;

    engine::Runtime& _runtime;
    engine::testing::UiDriver _ui;
    std::vector<Step> _steps;
    std::size_t _next = 0;
    bool _acted = false;
    double _stepStart = 0.0;
    double _deadline = 0.0;
    std::string _failure;
    // What the walk saw and chose on its way.
    std::string _nameBefore;
    std::string _newName;
    std::string _product;
    std::string _balanceBefore;
    std::string _weaponBefore;
    std::string _weaponPrice;
};

}  // namespace game_app
