/*
 * Runs a queue of steps, one call of Act at a time. The Add functions only append; Act calls a
 * step's act once Ready allows it, its tick on later calls, and moves on when done answers true. A
 * refused gesture or a timeout is stored as the failure, and from then on Act does nothing but
 * answer false.
 */
#include "apps/game/Walk.h"

#include <cstdio>

#include "engine/core/Scene.h"

namespace game_app {

std::string At(const char* screen, const std::string& rest) {
    return std::string(screen) + "/" + rest;
}

// Skips everything but digits, so "12,500" gives 12500, but "12/ 60" gives 1260 and a minus sign
// is lost.
long long Number(const std::string& label) {
    long long value = 0;
    for (const char c : label) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
        }
    }
    return value;
}

Walk::Walk(engine::Runtime& runtime, std::string area)
    : _runtime(runtime), _ui(runtime), _area(std::move(area)) {}

void Walk::Add(std::string name, std::function<void()> act, std::function<bool()> done,
               double timeoutSeconds) {
    _steps.push_back(
        {std::move(name), std::move(act), done ? std::move(done) : [] { return true; }, {}, timeoutSeconds});
}

void Walk::AddWhile(std::string name, std::function<void()> act, std::function<void()> tick,
                    std::function<bool()> done, double timeoutSeconds) {
    // Unlike in Add, an empty done gets no substitute here, and Act calls it unconditionally, so
    // it must be set.
    _steps.push_back({std::move(name), std::move(act), std::move(done), std::move(tick), timeoutSeconds});
}

void Walk::AddSceneWait(std::string name, std::string scene, double timeoutSeconds) {
    Add(
        std::move(name), [] {},
        [scene = std::move(scene)] { return engine::SceneManager::GetActiveScene().Name() == scene; },
        timeoutSeconds);
}

bool Walk::Shown(const std::string& path) const {
    return _ui.Exists(path) && _ui.IsActive(path);
}

std::string Walk::Text(const std::string& path) const {
    return _ui.Exists(path) ? _ui.Text(path) : std::string();
}

double Walk::StepSeconds() const {
    return _runtime.Now() - _stepStart;
}

void Walk::Fail(const std::string& reason) {
    // The first reason wins, which also keeps OnFailed to a single call.
    if (!_failure.empty()) {
        return;
    }
    _failure = _area + ": " + reason;
    std::printf("[game] %s\n", _failure.c_str());
    OnFailed();
}

bool Walk::Act() {
    if (_next >= _steps.size() || !_failure.empty()) {
        return false;
    }
    Step& step = _steps[_next];
    try {
        Observe();
        if (!_acted) {
            if (_waitingSince < 0) {
                _waitingSince = _runtime.Now();
            }
            if (!Ready()) {
                // Waiting to start and waiting for the outcome are timed separately, so a 20 s
                // step may take nearly 40 s in all.
                if (_runtime.Now() - _waitingSince > step.timeoutSeconds) {
                    Fail(step.name + " could not start in time: the screen did not let a player act");
                    return false;
                }
                return true;
            }
            _waitingSince = -1.0;
            _acted = true;
            _stepStart = _runtime.Now();
            step.act();
        } else if (step.tick) {
            step.tick();
        }
        if (!_failure.empty()) {
            return false;
        }
        // Asked in the same call as the act and before the timeout, so an outcome seen on the last
        // frame still counts. The next step starts on the next call.
        if (step.done()) {
            ++_next;
            _acted = false;
            return _next < _steps.size();
        }
    } catch (const engine::testing::UiDriver::Refused& refused) {
        Fail("could not " + step.name + ": " + refused.what());
        return false;
    }
    if (StepSeconds() > step.timeoutSeconds) {
        Fail(step.name + " did not end in time (" + std::to_string(static_cast<int>(step.timeoutSeconds)) +
             " s)");
        return false;
    }
    return true;
}

}  // namespace game_app
