#pragma once

#include <string>
#include <vector>

namespace Script::Content {

// Paths of the loader scene's objects, from its UI root.
inline constexpr const char* LoaderCanvasName = "LoaderCanvas";
inline constexpr const char* LoaderPanelPath = "LoaderCanvas/ConnectionError";
inline constexpr const char* LoaderPanelTextPath = "LoaderCanvas/ConnectionError/Text";
inline constexpr const char* LoaderNewVersionButtonPath = "LoaderCanvas/ConnectionError/ButtonNewVersion";
inline constexpr const char* LoaderMatchLabelPath = "LoaderCanvas/LabelFindingMatch";
inline constexpr const char* LoaderSliderPath = "LoaderCanvas/Slider";
inline constexpr const char* LoaderProgressTextPath = "LoaderCanvas/ProgressText";
inline constexpr const char* LoaderBackgroundPath = "LoaderCanvas/Background";

// Every scene the loader can load, each with its background picture "LoaderBackgrounds/" + name.
std::vector<std::string> LoaderTargets();

// Registers the loader scene "SceneLoader" (the entry scene: register it first, it is build index 0)
// and the loader's background pictures.
void RegisterLoaderScene();

}  // namespace Script::Content
