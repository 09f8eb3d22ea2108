#pragma once

#include <string>
#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The backend's fight id for a started battle (`id` echoes the client's), and the wallet after the
// consumables were paid for.
struct StartFightResponseDto {
    std::string id{};
    std::string serverId{};  // even-length lower-case hex
    std::vector<PlayerWalletDto> wallet{};

    friend bool operator==(const StartFightResponseDto&, const StartFightResponseDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("serverId", self.serverId);
        field("wallet", self.wallet);
    }
};

template <class Json>
void to_json(Json& json, const StartFightResponseDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, StartFightResponseDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
