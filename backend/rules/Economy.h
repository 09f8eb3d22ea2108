#pragma once

// The server's own numbers: what the item catalogues of game/data do not fix. Prices of items come from
// those catalogues (Storages::...); everything here is the server's choice and may change without a
// client update, as long as the settings answer (GameSettings) tells the client the prices it shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace backend::rules {

class Economy {
  public:
    // --- currencies (CurrencyType)
    static constexpr int32_t Soft = 1;
    static constexpr int32_t TalentPoints = 2;
    static constexpr int32_t Hard = 3;

    // --- a new profile
    static constexpr int32_t StartingSoft = 1000;
    static constexpr int32_t StartingTalentPoints = 0;
    static constexpr int32_t StartingHard = 0;

    // --- player levels: level 1 from 0 experience, level n from 250 * n * (n - 1)
    static constexpr int32_t MaxPlayerLevel = 50;
    static int32_t ExperienceForLevel(int32_t level);
    static int32_t LevelOf(int32_t experience);
    // Percent (0..100) of the way from the current level to the next; 100 at the highest level.
    static int32_t LevelProgressPercent(int32_t experience);
    static constexpr int32_t TalentPointsPerLevel = 1;

    // --- fights
    static constexpr int32_t FightExpirySeconds = 3 * 3600;  // an end report later than this: 410
    static constexpr int32_t WinCoins = 150;
    static constexpr int32_t LossCoins = 50;
    static constexpr int32_t CoinsPerFrag = 10;
    static constexpr int32_t DamagePerCoin = 100;
    static constexpr int32_t MaxCoinsPerFight = 2000;
    static constexpr int32_t MaxCoinsPerDay = 30000;  // from fights and reward cards together
    static constexpr int32_t WinExperience = 100;
    static constexpr int32_t LossExperience = 40;
    static constexpr int32_t ExperiencePerFrag = 5;
    static constexpr int32_t MaxExperiencePerFight = 1000;
    // The most frags and damage one player can make in a battle of that size and mode.
    static int32_t MaxFrags(int32_t matchMode, int32_t playersCount);
    static int32_t MaxDamage(int32_t matchMode, int32_t playersCount);
    // ... and in the time the server saw the battle last (from its start to its end report), the
    // minute under way counted whole. The start report names no mode or size: the ones the end report
    // claims can only lower the caps, while the time is the server's own.
    static constexpr int32_t MaxFragsPerMinute = 60;
    static constexpr int32_t MaxDamagePerMinute = MaxFragsPerMinute * 2000;
    static int32_t PlayedMinutes(int64_t elapsedSeconds);
    // A player's fights in a day: experience and leaderboard score beyond these earn nothing more.
    static constexpr int32_t MaxExperiencePerDay = 20000;
    static constexpr int32_t MaxScoreFragsPerDay = 1500;
    static constexpr int32_t MaxScoreDamagePerDay = MaxScoreFragsPerDay * 2000;
    // Fights started and not ended (until they expire), and fights started in the last minute: one
    // player plays one battle at a time, with room for starts whose end report never arrived. No battle
    // is shorter than the minimum fight time, so a minute holds at most 60 / that many of them; twice
    // as many starts are allowed. Without a minimum (a test server) the starts are not bounded by time.
    static constexpr int32_t MaxOpenFights = 20;
    static std::optional<int32_t> MaxFightStartsPerMinute(int32_t minFightSeconds);
    // The coin talent: +10 % per level above 1.
    static int32_t ApplyCoinTalent(int32_t coins, int32_t coinTalentLevel);

    // --- consumables bought for a fight (CharacterEquipmentType 1 armour, 2 aid, 3 grenade)
    static std::optional<int32_t> FightItemPrice(int32_t type);
    static constexpr int32_t MaxArmorPerFight = 1;

    // --- reward cards after a fight (FightLuckyType 1 free, 2 paid, 3 for an ad)
    static constexpr int32_t PaidCardPrice = 50;  // soft; the client offers the card from 50 on
    static constexpr int32_t FreeCardWinPercent = 50;
    static constexpr int32_t PaidCardWinPercent = 70;
    static constexpr int32_t PaidCardMultiplier = 2;  // a paid card wins twice the fight's coins

    // --- characters: the price of the next one while the player owns 0, 1, 2 or 3
    static constexpr std::array<int32_t, 4> CharacterPrices{0, 15000, 30000, 50000};
    // First-version character levels 0 to 6 (soft); level 0 is owned from the start.
    static constexpr std::array<int32_t, 7> CharacterLevelPrices{0, 200, 750, 1250, 5000, 7250, 10000};

    // --- talents (grenade maximum, coin multiplier, aid-kit maximum)
    static constexpr int32_t MaxTalentLevel = 5;
    static constexpr int32_t TalentLevelCost = 1;  // talent points per level
    static constexpr int32_t TalentResetPrice = 1500;

    // --- profile
    static constexpr int32_t NameChangePrice = 1000;  // soft, from the second change on
    static constexpr int64_t VipPurchaseSeconds = 7 * 86400;

    // --- daily reward: soft coins by the consecutive-day number (day 7 and later pay the last entry)
    static constexpr std::array<int32_t, 7> DailyRewards{100, 150, 200, 300, 400, 500, 1000};
    static int32_t DailyReward(int32_t dayNumber);

    // --- rate-us and rewarded ads
    static constexpr int32_t RateUsReward = 500;
    static constexpr int32_t AdReward = 100;
    static constexpr int32_t MaxAdsPerDay = 10;

    // --- leaderboards: weekly, from Monday 00:00 UTC
    static constexpr int32_t LeaderboardRows = 10;
    static int64_t WeekOf(int64_t unixSeconds);
    static int64_t DayOf(int64_t unixSeconds);
    // The reward of a place on one board: hard currency for the podium, soft for the rest of the top 10.
    struct PlaceReward {
        int32_t soft = 0;
        int32_t hard = 0;
    };
    static PlaceReward LeaderboardReward(int32_t place);

    // --- daily quests
    struct QuestTemplate {
        int32_t type = 0;  // DailyQuestType: 1 damage, 2 frags, 3 fights
        int32_t target = 0;
        int32_t reward = 0;  // soft
    };
    static constexpr std::array<QuestTemplate, 3> DailyQuests{{{1, 5000, 300}, {2, 15, 300}, {3, 5, 200}}};

    // --- the earlier offline profile: imported values are clamped to these
    static constexpr int32_t MaxImportedCount = 100000;  // battles, wins, loses, ad counters
    static constexpr int32_t MaxImportedStreak = 100;
    static constexpr int32_t MaxImportedSoft = 50000;
    static constexpr int32_t MaxImportedTalentPoints = 20;
    static constexpr int32_t MaxImportedLevel = 20;
    static constexpr int64_t ImportWindowSeconds = 15 * 60;

    // --- logs
    static constexpr int64_t MaxErrorReports = 100000;
    static constexpr int64_t MaxTimingRows = 1000000;
    static constexpr std::size_t MaxTimingItemsPerBatch = 1000;
};

}  // namespace backend::rules
