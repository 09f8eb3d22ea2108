#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Raises one talent of the current character by one level; `talentId` is a TalentId text.
struct BuyCharacterTalentRequest {
    std::string talentId{};
    std::string characterId{};

    friend bool operator==(const BuyCharacterTalentRequest&, const BuyCharacterTalentRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("talentId", self.talentId);
        field("characterId", self.characterId);
    }
};

template <class Json>
void to_json(Json& json, const BuyCharacterTalentRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterTalentRequest& record) {
    RecordJson::ReadRecord(json, record);
}

// The talent id form: the decimal text of type * 10000 + level ("30002" is Aid at level 2). Both sides
// make and read it here, so it is spelled in one place.
struct TalentId {
    TalentType type = TalentType::Grenade;
    int32_t level = 0;

    friend bool operator==(const TalentId&, const TalentId&) = default;

    std::string ToText() const;

    // Accepts only what ToText makes: decimal digits without sign or spaces, a known talent type and a
    // level from 1 to 9999. Anything else answers nothing.
    static std::optional<TalentId> Parse(std::string_view text);
};

}  // namespace Script::Profile
