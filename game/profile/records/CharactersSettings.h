/*
 * Groups four optional prices, one for each count of characters already owned, and converts them
 * to and from JSON under fixed keys.
 */
#pragma once

#include <optional>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The price of the next character while the player owns 0, 1, 2 or 3 characters.
struct CharactersSettings {
    // The ordinal is that of the character being bought, one more than the count owned: a player
    // with 0 characters pays firstCharacter, one with 2 pays thirdCharacter.
    std::optional<Dto::PlayerWalletDto> firstCharacter{};
    std::optional<Dto::PlayerWalletDto> secondCharacter{};
    std::optional<Dto::PlayerWalletDto> thirdCharacter{};
    std::optional<Dto::PlayerWalletDto> fourthCharacter{};

    // An absent price and a present price with default values compare as different.
    friend bool operator==(const CharactersSettings&, const CharactersSettings&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("firstCharacter", self.firstCharacter);
        field("secondCharacter", self.secondCharacter);
        field("thirdCharacter", self.thirdCharacter);
        field("fourthCharacter", self.fourthCharacter);
    }
};

template <class Json>
void to_json(Json& json, const CharactersSettings& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, CharactersSettings& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
