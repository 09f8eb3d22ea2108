#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The report that a rewarded advert was watched: the request id and the ad network's signed confirmation
// of the reward, which the backend checks. `time` stays local.
struct ShowAdSuccessRequestDto {
    RecordJson::DateTime time{};
    std::string id{};
    std::string confirmation{};

    friend bool operator==(const ShowAdSuccessRequestDto&, const ShowAdSuccessRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("confirmation", self.confirmation);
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
