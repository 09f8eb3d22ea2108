/*
 * Carries a single on/off choice for the crown and maps it to one JSON key in both directions.
 */
#pragma once

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Whether the VIP crown is to be worn.
struct ChangePlayerCrownRequestDto {
    bool isCrownEquiped = false;

    friend bool operator==(const ChangePlayerCrownRequestDto&, const ChangePlayerCrownRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        // The key is spelled with one "p", as in the player's profile record; changing the
        // spelling here alone would make the two wire names differ.
        field("isCrownEquiped", self.isCrownEquiped);
    }
};

template <class Json>
void to_json(Json& json, const ChangePlayerCrownRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ChangePlayerCrownRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
