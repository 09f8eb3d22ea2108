/*
 * Declares a value record of two strings with its JSON conversion through RecordJson, driven by
 * the Fields list.
 */
#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The earlier backend's profile request: the stored token and the device's id.
struct GetProfileRequest {
    std::string Token{};
    std::string DeviceId{};

    // Compares both strings exactly, so requests that differ only in the device id are unequal.
    friend bool operator==(const GetProfileRequest&, const GetProfileRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("Token", self.Token);
        field("DeviceId", self.DeviceId);
    }
};

template <class Json>
void to_json(Json& json, const GetProfileRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, GetProfileRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
