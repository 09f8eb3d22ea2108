/*
 * Loads one text as a map and compares the objects built with a separate parse of the same text.
 * The scene's root count is taken before the load, so a refusal can be shown to add nothing and a
 * success to add exactly the expected roots. A map that passes is then run for one frame.
 */
#include "tests/fuzz/checks/MapLoaderCheck.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/MapLoader.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/fuzz/checks/FuzzCheck.h"

namespace fuzz_checks {

void CheckMapLoader(std::string_view input) {
    engine::Log::SetConsoleEnabled(false);
    engine::testing::SteppedRuntime runtime;
    engine::Scene& scene = engine::SceneManager::GetActiveScene();
    const int rootsBefore = scene.RootCount();

    engine::MapLoadResult result;
    const bool loaded = engine::MapLoader::LoadFromText(input, "fuzz", result);
    if (!loaded) {
        Require(scene.RootCount() == rootsBefore, "a refused map built objects");
        Require(result.roots.empty() && result.navigation == nullptr, "a refused map answered objects");
        return;
    }

    const auto document = nlohmann::json::parse(input, nullptr, false);
    Require(document.is_object(), "a text that is not one JSON object loaded");
    // A map without "objects" is treated as having an empty list. The object test above must come
    // first, since value() throws on any other JSON type.
    const auto objects = document.value("objects", nlohmann::json::array());
    Require(result.roots.size() == objects.size(), "the roots are not the file's objects");
    for (std::size_t index = 0; index < objects.size(); ++index) {
        Require(result.roots[index] != nullptr &&
                    result.roots[index]->Name() == objects[index].at("name").get<std::string>(),
                "root " + std::to_string(index) + " is not the file's object of that place");
    }
    // Only a literal false turns the mesh off; a missing or non-boolean "navigation" still bakes.
    const bool bakes = !document.contains("navigation") || !document["navigation"].is_boolean() ||
                       document["navigation"].get<bool>();
    Require((result.navigation != nullptr) == bakes, "the navigation root does not follow \"navigation\"");
    // With three objects and a mesh, the scene must have gained four roots, although result.roots
    // holds three.
    Require(scene.RootCount() == rootsBefore + static_cast<int>(objects.size()) + (bakes ? 1 : 0),
            "the scene holds other roots than the map's");
    // Nothing is asserted about this frame; it shows up faults that appear only once the loaded
    // objects run.
    runtime.StepFrames(1);
}

}  // namespace fuzz_checks
