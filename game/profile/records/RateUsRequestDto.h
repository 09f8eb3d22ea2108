#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The report that the player rated the game. On the wire it is {"id": ...} only: `time` stays local.
struct RateUsRequestDto {
    RecordJson::DateTime time{};
    std::string id{};

    friend bool operator==(const RateUsRequestDto&, const RateUsRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
    }
};

template <class Json>
void to_json(Json& json, const RateUsRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, RateUsRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
