#pragma once

#include <optional>
#include <vector>

#include "game/profile/records/CharactersSettings.h"
#include "game/profile/records/EquipmentSettingsDto.h"
#include "game/profile/records/FightSettings.h"
#include "game/profile/records/LotterySettings.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The static game settings, fetched once at start-up and kept in memory. Every part is absent until the
// backend sends it; the client then keeps its built-in defaults for that part.
struct VersionSettingsResponse {
    std::optional<std::vector<LotterySettings>> lottery{};
    std::optional<std::vector<FightSettings>> fights{};
    std::optional<CharactersSettings> characters{};
    bool allowMultiPlayer = false;
    bool allowFaceBook = false;
    std::optional<EquipmentSettingsDto> fightEquipment{};

    friend bool operator==(const VersionSettingsResponse&, const VersionSettingsResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("lottery", self.lottery);
        field("fights", self.fights);
        field("characters", self.characters);
        field("allowMultiPlayer", self.allowMultiPlayer);
        field("allowFaceBook", self.allowFaceBook);
        field("fightEquipment", self.fightEquipment);
    }
};

template <class Json>
void to_json(Json& json, const VersionSettingsResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, VersionSettingsResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
