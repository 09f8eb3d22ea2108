#pragma once

namespace Script::Content {

// Paths of the earlier game's main menu objects, from its canvas.
inline constexpr const char* LegacyMenuCanvasName = "MenuCanvas";
inline constexpr const char* LegacyPlayButtonPath = "MenuCanvas/Buttons/ButtonPlay";
inline constexpr const char* LegacyShopButtonPath = "MenuCanvas/Buttons/ButtonShop";
inline constexpr const char* LegacyPanelUpgradesPath = "MenuCanvas/PanelUpgrades";
inline constexpr const char* LegacyLoaderSliderPath = "LoaderCanvas/Slider";

// Registers the earlier single-player game's loader scene "Loader" and its main menu "MainMenu".
void RegisterLegacyScenes();

}  // namespace Script::Content
