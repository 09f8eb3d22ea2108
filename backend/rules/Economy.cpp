/*
 * Computes the derived numbers of the economy: levels, fight caps, prices, rewards and calendar
 * periods. The functions are pure and mostly clamp their input, so out-of-range values give the
 * nearest limit.
 */
#include "backend/rules/Economy.h"

#include <algorithm>

namespace backend::rules {

// Level 3 starts at 250 * 3 * 2 = 1500, level 50 at 612500.
int32_t Economy::ExperienceForLevel(int32_t level) {
    const int64_t n = std::clamp(level, 1, MaxPlayerLevel);
    return static_cast<int32_t>(250 * n * (n - 1));
}

int32_t Economy::LevelOf(int32_t experience) {
    int32_t level = 1;
    // A threshold belongs to its new level: 1499 is level 2, 1500 is level 3.
    while (level < MaxPlayerLevel && experience >= ExperienceForLevel(level + 1)) {
        ++level;
    }
    return level;
}

int32_t Economy::LevelProgressPercent(int32_t experience) {
    const int32_t level = LevelOf(experience);
    if (level >= MaxPlayerLevel) {
        return 100;
    }
    // The highest level has returned already, so the span is never zero. Experience 1000 is level
    // 2: (1000 - 500) * 100 / 1000 = 50.
    const int64_t start = ExperienceForLevel(level);
    const int64_t span = ExperienceForLevel(level + 1) - start;
    return static_cast<int32_t>(std::clamp<int64_t>((experience - start) * 100 / span, 0, 100));
}

int32_t Economy::MaxFrags(int32_t matchMode, int32_t playersCount) {
    constexpr int32_t TutorialMode = 5;
    if (matchMode == TutorialMode) {
        return 20;
    }
    // Four players give 30 + 40 = 70.
    return 30 + 10 * std::clamp(playersCount, 1, 16);
}

int32_t Economy::MaxDamage(int32_t matchMode, int32_t playersCount) {
    return MaxFrags(matchMode, playersCount) * 2000;
}

int32_t Economy::PlayedMinutes(int64_t elapsedSeconds) {
    // 59 seconds count as 1 minute, 60 as 2; the cap is 181.
    return static_cast<int32_t>(std::clamp<int64_t>(elapsedSeconds / 60 + 1, 1, FightExpirySeconds / 60 + 1));
}

std::optional<int32_t> Economy::MaxFightStartsPerMinute(int32_t minFightSeconds) {
    if (minFightSeconds <= 0) {
        return std::nullopt;
    }
    // The division rounds up: a minimum of 25 seconds gives 3 fights, so 6 starts.
    return 2 * ((60 + minFightSeconds - 1) / minFightSeconds);
}

int32_t Economy::ApplyCoinTalent(int32_t coins, int32_t coinTalentLevel) {
    // Level 3 gives 120 percent: 55 coins become 66.
    const int64_t percent =
        100 + 10 * static_cast<int64_t>(std::clamp(coinTalentLevel, 1, MaxTalentLevel) - 1);
    return static_cast<int32_t>(static_cast<int64_t>(coins) * percent / 100);
}

std::optional<int32_t> Economy::FightItemPrice(int32_t type) {
    switch (type) {
        case 1:
            return 25;  // armour
        case 2:
            return 10;  // aid kit
        case 3:
            return 20;  // grenade
        default:
            return std::nullopt;
    }
}

int32_t Economy::DailyReward(int32_t dayNumber) {
    const auto index = static_cast<std::size_t>(std::clamp<int32_t>(dayNumber, 1, DailyRewards.size()) - 1);
    return DailyRewards[index];
}

int64_t Economy::DayOf(int64_t unixSeconds) {
    // Rounds down before 1970 too: -1 is day -1, where plain division would give 0.
    return unixSeconds >= 0 ? unixSeconds / 86400 : (unixSeconds - 86399) / 86400;
}

int64_t Economy::WeekOf(int64_t unixSeconds) {
    // 1 January 1970 was a Thursday: three days on, weeks start on a Monday.
    return (DayOf(unixSeconds) + 3) / 7;
}

Economy::PlaceReward Economy::LeaderboardReward(int32_t place) {
    switch (place) {
        case 1:
            return {0, 300};
        case 2:
            return {0, 200};
        case 3:
            return {0, 100};
        default:
            // Places 4 to 10 earn soft currency; any other number earns nothing.
            return place >= 4 && place <= LeaderboardRows ? PlaceReward{2000, 0} : PlaceReward{};
    }
}

}  // namespace backend::rules
