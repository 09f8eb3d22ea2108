#pragma once

namespace Script::Content {

// Paths of the hangar scene's objects, from its UI root.
inline constexpr const char* HangarRootName = "HangarUi";
// The scene's matchmaking object, at the scene root.
inline constexpr const char* LobbyManagerName = "LobbyManager";
inline constexpr const char* HangarMainMenuPath = "HangarUi/MainMenu";
inline constexpr const char* HangarHeaderPath = "HangarUi/Header";
inline constexpr const char* HangarOverlayPath = "HangarUi/BackendOperation";
inline constexpr const char* HangarConnectionScreenPath = "HangarUi/ConnectionToBackEnd";
inline constexpr const char* HangarTalentsPath = "HangarUi/Talents";
inline constexpr const char* HangarQuestsPath = "HangarUi/Quests";
inline constexpr const char* HangarWeaponsPath = "HangarUi/Weapons";
inline constexpr const char* HangarLeaderBoardPath = "HangarUi/LeaderBoard";
inline constexpr const char* HangarNicknamePath = "HangarUi/Nickname";
inline constexpr const char* HangarSelectFractionPath = "HangarUi/SelectFraction";
inline constexpr const char* HangarShopPath = "HangarUi/Shop";
inline constexpr const char* HangarOfferPath = "HangarUi/Offer";
inline constexpr const char* HangarLevelUpPath = "HangarUi/LevelUp";
inline constexpr const char* HangarRateUsPath = "HangarUi/RateUs";
inline constexpr const char* HangarReceivedPath = "HangarUi/Received";

// The battle launch: the main menu's battle button (its label is the mode key's text), the button that
// opens the battle-mode screen, and that screen (state BattleMenu) with its six mode buttons, each with
// its label as the child "Text", and its way back to the main menu.
inline constexpr const char* HangarBattleButtonPath = "HangarUi/MainMenu/ButtonBattle";
inline constexpr const char* HangarBattleModeButtonPath = "HangarUi/MainMenu/ButtonBattleMode";
inline constexpr const char* HangarBattleModeLabelPath = "HangarUi/MainMenu/BattleMode";
inline constexpr const char* HangarBattleMenuPath = "HangarUi/BattleMenu";
inline constexpr const char* HangarBattleMenuBackPath = "HangarUi/BattleMenu/ButtonBack";
inline constexpr const char* HangarBattleMenuRandomPath = "HangarUi/BattleMenu/RandomBattleButton";
inline constexpr const char* HangarBattleMenuOneXOnePath = "HangarUi/BattleMenu/OneXOneBattleButton";
inline constexpr const char* HangarBattleMenuThreeXThreePath = "HangarUi/BattleMenu/ThreeXThreeBattleButton";
inline constexpr const char* HangarBattleMenuEightXEightPath = "HangarUi/BattleMenu/EightXEightBattleButton";
inline constexpr const char* HangarBattleMenuDeathmatchPath = "HangarUi/BattleMenu/DeathmatchBattleButton";
inline constexpr const char* HangarBattleMenuCaptureFlagPath = "HangarUi/BattleMenu/CaptureFlagBattleButton";
inline constexpr const char* HangarBattleMenuDescriptionPath = "HangarUi/BattleMenu/Description";
inline constexpr const char* HangarBattleMenuHeaderPath = "HangarUi/BattleMenu/Header";
inline constexpr const char* HangarBattleMenuPreviewPath = "HangarUi/BattleMenu/ImagePreview";

// Registers the hangar scene "SceneHangar": the screen root with the screens built so far: the main menu
// (navigation, fraction buttons, quests block, the battle button and the way to the battle-mode screen),
// the header with the profile widgets, talents, equipment,
// daily quests, battle-mode screen, leaderboard, nickname, fraction selection, shop and offer (with store
// purchase buttons for the products that have a store id on the running platform), level-up, rate-us and
// received windows, the backend operation overlay and the connection screen.
void RegisterHangarScene();

}  // namespace Script::Content
