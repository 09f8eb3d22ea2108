#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// The rules every reader of the item catalogues follows. They work on any catalogue list: item rows need
// an `Id`; level rows need `Id`, `Level` and `Price`.
//
// Lookups answer a pointer into the catalogue (valid for the whole run, the lists never change) or null
// when there is no such row: a missing id, a level outside 1..5, a malformed owned level. None of them
// ever indexes a list, so no value from the profile or the network can read outside a list.
namespace Script::Storages::CatalogueRules {

inline constexpr int32_t FirstLevel = 1;
inline constexpr int32_t MaxLevel = 5;

// The item row of an id.
template <class Row>
const Row* FindItem(const std::vector<Row>& rows, int32_t id) {
    for (const Row& row : rows) {
        if (row.Id == id) {
            return &row;
        }
    }
    return nullptr;
}

// The first row with the id and the level.
template <class Row>
const Row* FindLevel(const std::vector<Row>& rows, int32_t id, int32_t level) {
    for (const Row& row : rows) {
        if (row.Id == id && row.Level == level) {
            return &row;
        }
    }
    return nullptr;
}

// The level an item is shown at: the owned level, or level 1 while it is not owned.
inline int32_t CurrentLevelOf(std::optional<int32_t> ownedLevel) {
    return ownedLevel.value_or(FirstLevel);
}

// The row at the owned level, or at level 1 while the item is not owned (`ownedLevel` empty).
template <class Row>
const Row* CurrentLevel(const std::vector<Row>& rows, int32_t id, std::optional<int32_t> ownedLevel) {
    return FindLevel(rows, id, CurrentLevelOf(ownedLevel));
}

// The row one level above the current one; null when the item is at its maximum level.
template <class Row>
const Row* NextLevel(const std::vector<Row>& rows, int32_t id, std::optional<int32_t> ownedLevel) {
    const int32_t current = CurrentLevelOf(ownedLevel);
    if (current == std::numeric_limits<int32_t>::max()) {
        return nullptr;
    }
    return FindLevel(rows, id, current + 1);
}

// No next row: the item offers no upgrade.
template <class Row>
bool IsAtMaxLevel(const std::vector<Row>& rows, int32_t id, std::optional<int32_t> ownedLevel) {
    return NextLevel(rows, id, ownedLevel) == nullptr;
}

// The price of buying an item is the price of its level-1 row.
template <class Row>
std::optional<int32_t> BuyPrice(const std::vector<Row>& rows, int32_t id) {
    const Row* row = FindLevel(rows, id, FirstLevel);
    return row != nullptr ? std::optional<int32_t>(row->Price) : std::nullopt;
}

// The price of upgrading to `level` (2 to 5) is the price of the row at that level. Level 1 is bought,
// never upgraded to, so it has no upgrade price.
template <class Row>
std::optional<int32_t> UpgradePrice(const std::vector<Row>& rows, int32_t id, int32_t level) {
    if (level <= FirstLevel) {
        return std::nullopt;
    }
    const Row* row = FindLevel(rows, id, level);
    return row != nullptr ? std::optional<int32_t>(row->Price) : std::nullopt;
}

// An item stays locked until the player reaches its `LevelToOpen`.
inline bool IsLocked(int32_t levelToOpen, int32_t playerLevel) {
    return levelToOpen > playerLevel;
}

}  // namespace Script::Storages::CatalogueRules
