#pragma once

// The rows the storage layer reads and writes. Plain data: the rules decide what the values mean.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend::storage {

// SHA-256 of a user token. Tokens themselves are never stored.
using TokenHash = std::array<uint8_t, 32>;

struct TokenRow {
    TokenHash hash{};
    int64_t profileId = 0;
};

// Currencies as the wire numbers them (Silver 1, Talent 2, HardGold 3). Every profile has all three.
inline constexpr int32_t FirstCurrency = 1;
inline constexpr int32_t LastCurrency = 3;
using Wallets = std::array<int32_t, 3>;  // index = currency type - 1

struct ProfileRow {
    int64_t id = 0;
    std::string name{};  // as shown; unique without regard to case
    bool isNameChanged = false;
    bool isTutorialCompleted = false;
    bool haveFraction = false;
    int32_t wins = 0;
    int32_t loses = 0;
    int32_t totalBattles = 0;
    int32_t winStreak = 0;
    int32_t experience = 0;  // total; the level is derived from it
    int32_t deadWithoutAds = 0;
    int32_t winsWithoutAds = 0;
    int64_t vipUntil = 0;  // unix seconds; VIP while in the future
    bool isCrownEquiped = false;
    std::optional<std::string> socialId{};  // the linked social-network user id
    int64_t dailyRewardDay = -1;            // day number of the last daily reward taken
    int32_t dailyRewardStreak = 0;          // consecutive days up to and including that day
    int64_t createdAt = 0;
};

// A token with the profile it belongs to, read together.
struct TokenProfileRow {
    TokenRow token{};
    ProfileRow profile{};
};

struct CharacterRow {
    std::string id{};  // 32 hex digits, issued by the server
    int64_t profileId = 0;
    int32_t fraction = 0;
    int32_t level = 0;          // selected first-version level
    int32_t maxBuyedLevel = 0;  // highest first-version level bought
    bool isSelected = false;
    int32_t talentGrenade = 1;
    int32_t talentCoin = 1;
    int32_t talentAid = 1;
    int32_t selectedWeaponId = 0;
    int32_t selectedSoldierId = 0;
    int32_t selectedAidId = 0;
    int32_t selectedGrenadeId = 0;
    int32_t selectedArmorId = 0;
    int64_t createdAt = 0;  // characters are listed in the order they were made
};

struct OwnedWeapon {
    int32_t id = 0;
    int32_t level = 0;
};

struct OwnedEquipment {
    int32_t type = 0;  // CharacterEquipmentType: 1 armour, 2 aid, 3 grenade
    int32_t id = 0;
    int32_t level = 0;
};

struct OwnedSoldier {
    int32_t id = 0;
    int32_t level = 0;
    int32_t skinId = 0;
};

// A fight is keyed by (profile, client id). `serverId` is empty for the record of a fight whose start the
// server never saw; `result` and `bonus` hold the stored answers of the end report and of the bonus.
struct FightRow {
    int64_t profileId = 0;
    std::string clientId{};
    std::string serverId{};
    std::string characterId{};
    int64_t startedAt = 0;
    std::optional<int64_t> endedAt{};
    std::optional<std::string> result{};
    std::optional<std::string> bonus{};
};

// Progress added to the quests of one type.
struct QuestProgress {
    int32_t type = 0;  // DailyQuestType
    int32_t amount = 0;
};

// A per-period counter of one kind: the value read, or the amount to add.
struct CounterValue {
    std::string_view kind{};  // a constant of the rules, never request data
    int64_t value = 0;
};

struct QuestRow {
    std::string id{};
    int64_t profileId = 0;
    int64_t day = 0;
    int32_t position = 0;
    int32_t type = 0;  // DailyQuestType
    int32_t target = 0;
    int32_t reward = 0;
    int32_t progress = 0;
    bool picked = false;
};

enum class ScoreKind { Frags, Damage };

struct ScoreRow {
    int64_t profileId = 0;
    std::string name{};
    int32_t experience = 0;
    int64_t value = 0;
    int32_t place = 0;  // 1 for the best; equal values share a place
};

struct PurchaseRow {
    std::string transactionId{};
    int64_t profileId = 0;
    std::string requestId{};
    std::string productKey{};
    int64_t grantedAt = 0;
};

struct ErrorReportRow {
    std::string id{};
    std::optional<int64_t> profileId{};
    std::string deviceId{};
    std::string method{};
    std::string uri{};
    std::string requestJson{};
    std::string errorMessage{};
    int64_t receivedAt = 0;
};

struct TimingRow {
    std::string method{};
    std::string path{};
    int32_t duration = 0;
};

}  // namespace backend::storage
