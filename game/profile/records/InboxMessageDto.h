#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Utils {

// A message of the player's inbox with the rewards attached. Only the mirror's sample list makes
// these; no backend answer carries them.
struct InboxMessageDto {
    std::string id{};
    std::string subject{};
    std::string text{};
    bool isRead = false;
    std::optional<std::vector<Profile::Dto::PlayerWalletDto>> wallets{};

    friend bool operator==(const InboxMessageDto&, const InboxMessageDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("subject", self.subject);
        field("text", self.text);
        field("isRead", self.isRead);
        field("wallets", self.wallets);
    }
};

template <class Json>
void to_json(Json& json, const InboxMessageDto& record) {
    Profile::RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, InboxMessageDto& record) {
    Profile::RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Utils
