#pragma once

#include <cstdint>

namespace Script::CharacterView {

// Which body, hat, head and legs a soldier wears. A part id n of 1 or more names entry n (counted from
// 1) of the matching appearance list; a negative id leaves that part of the soldier's template as it is.
struct CharacterViewMap {
    int32_t BodyId = 0;
    int32_t HatId = 0;
    int32_t HeadId = 0;
    int32_t LegsId = 0;

    constexpr CharacterViewMap() = default;
    // Mind the order: hat, head, body, legs, unlike the fields.
    constexpr CharacterViewMap(int32_t hatId, int32_t headId, int32_t bodyId, int32_t legsId)
        : BodyId(bodyId), HatId(hatId), HeadId(headId), LegsId(legsId) {}

    friend constexpr bool operator==(const CharacterViewMap&, const CharacterViewMap&) = default;
};

}  // namespace Script::CharacterView
