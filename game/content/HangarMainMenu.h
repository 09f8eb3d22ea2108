#pragma once

namespace engine {
class GameObject;
}

namespace Script::Content {

// Objects of the post-battle chain in the hangar scene, from its UI root (the autoplay and the tests
// reach them by these paths).
inline constexpr const char* HangarBattleStatisticPath = "HangarUi/BattleStatistic";
// Below the statistics screen.
inline constexpr const char* StatisticCardFreeName = "CardFree";
inline constexpr const char* StatisticCardPayName = "CardPay";
inline constexpr const char* StatisticCardVideoName = "CardVideo";
inline constexpr const char* StatisticCoinsCountName = "LabelCoinsCount";
inline constexpr const char* StatisticKillsCountName = "LabelKillsCount";
inline constexpr const char* StatisticDamageCountName = "LabelDamageCount";
inline constexpr const char* StatisticCloseName = "ButtonBack";
// Below the main menu.
inline constexpr const char* MainMenuVipButtonName = "ButtonVip";
inline constexpr const char* MainMenuVipLabelName = "ButtonVip/LabelVip";
inline constexpr const char* MainMenuBindButtonName = "ButtonBindAccountFb";
inline constexpr const char* MainMenuBindLabelName = "ButtonBindAccountFb/LabelBindAccountFb";
// The scene root object that carries the ad and social-login wrappers (they live across scene loads).
inline constexpr const char* PlatformServicesName = "PlatformServices";

// The main menu's own parts on its object: the VIP crown and social-login buttons; and the statistics
// screen with its three reward cards and their result pictures, as a child of `root`. The main menu
// screen component itself is added by the hangar scene.
void BuildMainMenuButtons(engine::GameObject& mainMenu);
void BuildBattleStatistic(engine::GameObject& root);
// The ad and social-login wrappers, once per process (later copies remove themselves).
void BuildPlatformServices();

}  // namespace Script::Content
