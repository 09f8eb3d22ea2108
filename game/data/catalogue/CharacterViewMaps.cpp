/*
 * Holds the fixed table of soldier looks and answers lookups and random draws from it. Everything
 * goes through GetFraction, which picks the fraction's list or throws; the single-look lookup then
 * clamps the index. The random versions draw a fraction first and an index second, report both
 * through their reference parameters and finish with that same lookup. The random source is passed
 * in, so this code depends on no particular generator.
 */
#include "game/data/catalogue/CharacterViewMaps.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace Script::CharacterView {

namespace {

// The draws cast 0 to 3 straight to Enums::Fraction, so its four values must stay contiguous from
// 0.
constexpr int32_t FractionCount = 4;

using Maps = std::array<CharacterViewMap, CharacterViewMaps::MapsPerFraction>;

// The tables read body, hat, head, legs, while the map's constructor takes hat, head, body, legs.
constexpr CharacterViewMap Look(int32_t body, int32_t hat, int32_t head, int32_t legs) {
    // All four ids are plain integers, so a swapped pair would compile and only show as a wrong
    // look.
    return CharacterViewMap(hat, head, body, legs);
}

// Index = rank - 1.
constexpr Maps _germanyViewMaps{Look(4, 4, 1, 5), Look(4, 2, 1, 5), Look(2, 2, 1, 5), Look(3, 3, 1, 5),
                                Look(4, 1, 1, 5), Look(3, 1, 1, 5), Look(2, 3, 5, 5)};
// The first entry is body 6, hat 5, head 2, legs 6. In each of the four lists the first six ranks
// share one head (1 to 4 by fraction) and the last rank has head 5.
constexpr Maps _usaViewMaps{Look(6, 5, 2, 6),   Look(6, 6, 2, 6),   Look(6, 5, 2, 12), Look(6, 6, 2, 12),
                            Look(13, 5, 2, 12), Look(13, 6, 2, 12), Look(6, 5, 5, 6)};
constexpr Maps _ussrViewMaps{Look(7, 9, 3, 7), Look(8, 9, 3, 8), Look(7, 10, 3, 7), Look(8, 8, 3, 8),
                             Look(9, 8, 3, 8), Look(9, 7, 3, 8), Look(9, 7, 5, 8)};
constexpr Maps _englandViewMaps{Look(11, 13, 4, 10), Look(10, 13, 4, 12), Look(10, 12, 4, 10),
                                Look(11, 12, 4, 12), Look(10, 11, 4, 10), Look(11, 11, 4, 12),
                                Look(10, 11, 5, 10)};

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const CharacterViewMap> CharacterViewMaps::GetFraction(Enums::Fraction fraction) {
    switch (fraction) {
        case Enums::Fraction::Germany:
            return _germanyViewMaps;
        case Enums::Fraction::Usa:
            return _usaViewMaps;
        case Enums::Fraction::Ussr:
            return _ussrViewMaps;
        case Enums::Fraction::England:
            return _englandViewMaps;
    }
    // Reached when an integer outside the four values was cast to the enum.
    throw std::out_of_range("Argument out of range: fraction " +
                            std::to_string(static_cast<int32_t>(fraction)));
}

int32_t CharacterViewMaps::GetFractionViewsMaxIndex(Enums::Fraction fraction) {
    return static_cast<int32_t>(GetFraction(fraction).size()) - 1;
}

CharacterViewMap CharacterViewMaps::GetViewMapOfFractionForLevel(Enums::Fraction fraction,
                                                                 int32_t indexInFraction) {
    const std::span<const CharacterViewMap> maps = GetFraction(fraction);
    // Index -1 gives the first look and 9 gives the last, index 6.
    const int32_t index = std::clamp(indexInFraction, 0, static_cast<int32_t>(maps.size()) - 1);
    return maps[static_cast<std::size_t>(index)];
}

CharacterViewMap CharacterViewMaps::GetRandomViewMap(Enums::Fraction& fraction, int32_t& level,
                                                     const Storages::RandomDraw& draw) {
    // The upper bound of a draw is exclusive. The clamp keeps a draw function that strays outside
    // it from producing a fraction that GetFraction throws on.
    fraction = static_cast<Enums::Fraction>(std::clamp(draw(0, FractionCount), 0, FractionCount - 1));
    // The + 1 turns the last index into an exclusive bound, so 6 can be drawn.
    level = draw(0, GetFractionViewsMaxIndex(fraction) + 1);
    return GetViewMapOfFractionForLevel(fraction, level);
}

CharacterViewMap CharacterViewMaps::GetRandomViewMapBalancedToPlayer(Enums::Fraction& fraction,
                                                                     int32_t& level, bool playerIsSandBox,
                                                                     int32_t playerMaxLevel,
                                                                     const Storages::RandomDraw& draw) {
    fraction = static_cast<Enums::Fraction>(std::clamp(draw(0, FractionCount), 0, FractionCount - 1));
    // Used below as an exclusive bound, which is why index 6 stays out. The sum there is done in
    // 64 bits because adding 3 to a level near the int limit would overflow.
    const int32_t maxIndex = GetFractionViewsMaxIndex(fraction);
    // A stored maximum level below -2 (or near the int limit) must still leave one index to draw.
    const int32_t bound =
        playerIsSandBox ? 1
                        : static_cast<int32_t>(std::clamp<int64_t>(int64_t{playerMaxLevel} + 3, 1, maxIndex));
    // A maximum level of 1 gives bound 4 and indices 0 to 3; 5 gives 8, cut to 6, so 0 to 5; -5
    // gives 1, so only 0.
    level = draw(0, bound);
    return GetViewMapOfFractionForLevel(fraction, level);
}

}  // namespace Script::CharacterView
