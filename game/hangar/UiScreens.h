#pragma once

#include <cstdint>

namespace Script::Ui::Screens {

// The states of the hangar's screen system; each names the one screen shown in it.
enum class UiScreens : int32_t {
    MainMenu = 0,
    Talents = 1,
    LevelUp = 2,
    Characters = 3,
    Weapons = 4,
    SelectFraction = 5,
    BattleMenu = 6,
    Offer = 7,
    RateUs = 8,
    LeaderBoard = 9,
    Nickname = 10,
    BackendOperation = 11,
    Quests = 12,
    Received = 13,
    ConnectionToBackEnd = 14,
    BattleStatistic = 15,
    Header = 16,
    Shop = 17,
};

}  // namespace Script::Ui::Screens
