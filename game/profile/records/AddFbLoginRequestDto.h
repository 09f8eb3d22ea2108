#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// Links the player's social-network login to the profile. All three texts are secrets of the player or
// of the application: they are never logged.
struct AddFbLoginRequestDto {
    std::string accessToken{};
    std::string userId{};
    std::string clientToken{};

    friend bool operator==(const AddFbLoginRequestDto&, const AddFbLoginRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("accessToken", self.accessToken);
        field("userId", self.userId);
        field("clientToken", self.clientToken);
    }
};

template <class Json>
void to_json(Json& json, const AddFbLoginRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, AddFbLoginRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
