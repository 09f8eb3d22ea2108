/*
 * Holds three integer talent values and ties each to its JSON key in one list that accepts a const
 * or a mutable record.
 */
#pragma once

#include <cstdint>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// A character's talent values as the backend sends them.
struct Talents {
    int32_t aidMaxCount = 0;
    int32_t coinMultiplier = 0;
    int32_t grenadeMaxCount = 0;

    friend bool operator==(const Talents&, const Talents&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        // A member left out of this list still counts in the defaulted ==, but gets no key here.
        field("aidMaxCount", self.aidMaxCount);
        field("coinMultiplier", self.coinMultiplier);
        field("grenadeMaxCount", self.grenadeMaxCount);
    }
};

template <class Json>
void to_json(Json& json, const Talents& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, Talents& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
