#pragma once

#include <vector>

namespace engine {

class Component;

// Where a component stands in the order a walk of the loaded scenes meets it: scenes as the runtime
// lists them, then root objects, then children depth first (an object before its children), and on one
// object its components in order. Computed from the hierarchy when asked, so it follows reparenting and
// sibling moves.
struct SceneOrder {
    std::vector<int> path;  // scene index, then the sibling index at every level down to the object
    int component = 0;

    static SceneOrder Of(const Component& component);

    friend bool operator<(const SceneOrder& a, const SceneOrder& b) {
        // An ancestor's path is a prefix of its descendants' and so sorts first.
        return a.path != b.path ? a.path < b.path : a.component < b.component;
    }
};

}  // namespace engine
