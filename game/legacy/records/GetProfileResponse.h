#pragma once

#include <optional>
#include <string>

#include "game/legacy/records/PlayerProfileDtoOld.h"
#include "game/profile/Deserializable.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The oldest profile answer, filled from a dictionary: the token and, when the answer has one, the
// player's profile.
class GetProfileResponse : public Deserializable {
  public:
    std::string Token{};
    std::optional<PlayerProfileDtoOld> Player{};

    void Deserialize(const Dictionary& dictionary) override;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("Token", self.Token);
        field("Player", self.Player);
    }
};

template <class Json>
void to_json(Json& json, const GetProfileResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, GetProfileResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
