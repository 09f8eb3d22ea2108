/*
 * Keeps a stack of open sections and adds wall time to whichever is on top. Opening a scope banks
 * the time of the section beneath, and closing it restarts that section's clock. SectionOf looks
 * up a component's attribution once per generation and caches the answer in the component.
 */
#include "engine/core/CostProfiler.h"

#include "engine/core/Component.h"

namespace engine {

namespace {

double Between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void CostProfiler::Reset() {
    _seconds.fill(0.0);
    const Clock::time_point now = Clock::now();
    for (int i = 0; i < _depth; ++i) {
        _open[static_cast<std::size_t>(i)].since = now;
    }
}

void CostProfiler::AttributeType(const std::type_info& type, CostSection section) {
    // Bumping the generation makes the answers cached in components stale, so SectionOf searches
    // the list again.
    ++_generation;
    for (auto& [known, existing] : _attributions) {
        if (known == &type) {
            existing = section;
            return;
        }
    }
    _attributions.emplace_back(&type, section);
}

void CostProfiler::ClearAttributions() {
    ++_generation;
    _attributions.clear();
}

std::optional<CostSection> CostProfiler::SectionOf(Component& component) {
    if (component._costGeneration != _generation) {
        component._costGeneration = _generation;
        // -1 stands for "no section" and is cached too, so unattributed components skip the
        // search.
        component._costSection = -1;
        const std::type_info* type = &typeid(component);
        for (const auto& [known, section] : _attributions) {
            if (known == type) {
                component._costSection = static_cast<std::int8_t>(section);
            }
        }
    }
    if (component._costSection < 0) {
        return std::nullopt;
    }
    return static_cast<CostSection>(component._costSection);
}

CostProfiler::Scope::Scope(CostSection section) {
    // Past the depth limit the scope stays uncounted: its time goes to the section on top, and its
    // destructor pops nothing.
    if (!_enabled || _depth >= MaxDepth) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // Bots from 0 s to 6 s with Navigation from 2 s to 5 s inside gives Bots 2 + 1 and Navigation
    // 3.
    if (_depth > 0) {
        const Open& interrupted = _open[static_cast<std::size_t>(_depth - 1)];
        _seconds[static_cast<int>(interrupted.section)] += Between(interrupted.since, now);
    }
    _open[static_cast<std::size_t>(_depth)] = Open{section, now};
    ++_depth;
    _counted = true;
}

CostProfiler::Scope::~Scope() {
    if (!_counted || _depth == 0) {
        return;
    }
    const Clock::time_point now = Clock::now();
    --_depth;
    const Open& closed = _open[static_cast<std::size_t>(_depth)];
    _seconds[static_cast<int>(closed.section)] += Between(closed.since, now);
    if (_depth > 0) {
        _open[static_cast<std::size_t>(_depth - 1)].since = now;
    }
}

}  // namespace engine
