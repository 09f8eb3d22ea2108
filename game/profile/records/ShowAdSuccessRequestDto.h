#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The report that a rewarded advert was watched. On the wire it is {"id": ...} only: `time` stays local.
struct ShowAdSuccessRequestDto {
    RecordJson::DateTime time{};
    std::string id{};

    friend bool operator==(const ShowAdSuccessRequestDto&, const ShowAdSuccessRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
    }
};

template <class Json>
void to_json(Json& json, const ShowAdSuccessRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ShowAdSuccessRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
