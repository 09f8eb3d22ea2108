/*
 * Declares a record around a single integer, converted by RecordJson through Fields.
 */
#pragma once

#include <cstdint>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// One wallet's balance in the earlier backend's profile.
struct WalletValue {
    // Signed and 32 bits wide, so the largest balance it can hold is 2147483647 and a negative one
    // is representable.
    std::int32_t value = 0;

    friend bool operator==(const WalletValue&, const WalletValue&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("value", self.value);
    }
};

template <class Json>
void to_json(Json& json, const WalletValue& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, WalletValue& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
