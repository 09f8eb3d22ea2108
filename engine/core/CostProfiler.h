#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;

// What a frame's time is spent on, for the benchmarks that split a frame's cost.
enum class CostSection { Physics, Bots, Navigation };

// Wall time spent per section while switched on; off (the default) it costs one branch per scope.
// Time is exclusive: a navigation query a bot makes counts to navigation, not also to the bot. The
// physics step and the navigation queries open their sections themselves; the components of a type
// given to AttributeType count their Update, FixedUpdate and LateUpdate to its section. Main thread only.
class CostProfiler {
  public:
    static constexpr int SectionCount = 3;

    static void SetEnabled(bool enabled) { _enabled = enabled; }
    static bool Enabled() { return _enabled; }
    // Zeroes the sums (open scopes keep running and count from now).
    static void Reset();
    static double Seconds(CostSection section) { return _seconds[static_cast<int>(section)]; }

    // Callbacks of components whose dynamic type is exactly `type` count to `section`.
    static void AttributeType(const std::type_info& type, CostSection section);
    static void ClearAttributions();
    // Asked for every callback while on: each component keeps its answer until the attributions change.
    static std::optional<CostSection> SectionOf(Component& component);

    // Counts the time until it goes out of scope to `section`, pausing the section it interrupts.
    class Scope {
      public:
        explicit Scope(CostSection section);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        bool _counted = false;
    };

  private:
    using Clock = std::chrono::steady_clock;
    struct Open {
        CostSection section;
        Clock::time_point since;
    };
    static constexpr int MaxDepth = 8;

    static inline bool _enabled = false;
    static inline std::array<double, SectionCount> _seconds{};
    static inline std::array<Open, MaxDepth> _open{};
    static inline int _depth = 0;
    // Type identities are compared by address: the program is linked statically, so each type has one.
    static inline std::vector<std::pair<const std::type_info*, CostSection>> _attributions;
    // Starts above every component's own zero, so a component never resolved resolves on first use.
    static inline std::uint32_t _generation = 1;
};

}  // namespace engine
