#pragma once

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The body of the POST calls that carry nothing ("{}"): the tutorial's end, the settings, the leaderboard
// reward and the daily reward. A GET has no body at all, not this one.
struct EmptyRequestDto {
    friend bool operator==(const EmptyRequestDto&, const EmptyRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self&, Field&&) {}
};

template <class Json>
void to_json(Json& json, const EmptyRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, EmptyRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
