#pragma once

#include "game/foundation/Enums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Whether battles of one size are offered. A default record holds the size 0, which is no member of
// PlayersCount: it matches no battle button.
struct FightSettings {
    Enums::PlayersCount type{};
    bool isEnabled = false;

    friend bool operator==(const FightSettings&, const FightSettings&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("type", self.type);
        field("isEnabled", self.isEnabled);
    }
};

template <class Json>
void to_json(Json& json, const FightSettings& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, FightSettings& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
