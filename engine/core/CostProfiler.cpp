#include "engine/core/CostProfiler.h"

#include <typeinfo>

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

void CostProfiler::AttributeType(std::type_index type, CostSection section) {
    for (auto& [known, existing] : _attributions) {
        if (known == type) {
            existing = section;
            return;
        }
    }
    _attributions.emplace_back(type, section);
}

std::optional<CostSection> CostProfiler::SectionOf(const Component& component) {
    if (_attributions.empty()) {
        return std::nullopt;
    }
    const std::type_index type(typeid(component));
    for (const auto& [known, section] : _attributions) {
        if (known == type) {
            return section;
        }
    }
    return std::nullopt;
}

CostProfiler::Scope::Scope(CostSection section) {
    if (!_enabled || _depth >= MaxDepth) {
        return;
    }
    const Clock::time_point now = Clock::now();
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
