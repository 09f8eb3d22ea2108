/*
 * Names a soldier, its character and a skin, and turns the three into JSON or back by handing the
 * record to RecordJson, which is given the key names through Fields.
 */
#pragma once

#include <cstdint>
#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Puts an owned skin on an owned soldier; `skinId` 0 takes the skin off.
struct ChangeCharacterSoldierRequest {
    int32_t id = 0;
    std::string characterId{};
    // The default is itself a valid order: a request with id 3 and skinId left at 0 asks for
    // soldier 3 to lose its skin.
    int32_t skinId = 0;

    friend bool operator==(const ChangeCharacterSoldierRequest&,
                           const ChangeCharacterSoldierRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("characterId", self.characterId);
        field("skinId", self.skinId);
    }
};

template <class Json>
void to_json(Json& json, const ChangeCharacterSoldierRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ChangeCharacterSoldierRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
