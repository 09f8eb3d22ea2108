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

// Registers the hangar scene "SceneHangar": the screen root with the screens built so far: the main menu
// (navigation, fraction buttons, quests block), the header with the profile widgets, talents, equipment,
// daily quests, leaderboard, nickname, fraction selection, shop and offer (with store purchase buttons for
// the products that have a store id on the running platform), level-up, rate-us and received windows, the
// backend operation overlay and the connection screen.
void RegisterHangarScene();

}  // namespace Script::Content
