#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Component;

// Where the engine calls game code (lifecycle callbacks, physics and animation events, hooks, queued
// work, timers, streams), an exception that escapes it is logged with who threw it, and the engine goes
// on with the next callback and the next frame: one faulty component never stops the game.
//   "[Runtime] Update of Script::Spinner on 'Player' failed: <what>"  (a component's callback)
//   "[Runtime] Next-frame work failed: <what>"                      (work that belongs to no component)
class CallbackGuard {
  public:
    // Runs `callback`, the callback `name` of `component`; answers false when it threw.
    template <typename F>
    static bool Run(const Component& component, std::string_view name, F&& callback) noexcept {
        try {
            std::forward<F>(callback)();
            return true;
        } catch (...) {
            Report(&component, name, std::current_exception());
            return false;
        }
    }

    // Runs `callback`, work named `name` that belongs to no component; answers false when it threw.
    template <typename F>
    static bool Run(std::string_view name, F&& callback) noexcept {
        try {
            std::forward<F>(callback)();
            return true;
        } catch (...) {
            Report(nullptr, name, std::current_exception());
            return false;
        }
    }

    // The component's dynamic type as written in code (namespaces included).
    static std::string TypeName(const Component& component);
    // What an error says: its what(), or "unknown error" for one that is no std::exception.
    static std::string Describe(const std::exception_ptr& error);

  private:
    static void Report(const Component* component, std::string_view name, std::exception_ptr error) noexcept;
};

}  // namespace engine
