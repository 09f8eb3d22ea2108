#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// One daily quest. `value` is the target and `progress` the progress so far; a quest whose reward was
// picked up is no longer listed.
struct DailyQuestsResponseItem {
    std::string id{};
    DailyQuestType type = DailyQuestType::None;
    int32_t reward = 0;  // coins
    int32_t value = 0;
    int32_t progress = 0;

    friend bool operator==(const DailyQuestsResponseItem&, const DailyQuestsResponseItem&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("type", self.type);
        field("reward", self.reward);
        field("value", self.value);
        field("progress", self.progress);
    }
};

template <class Json>
void to_json(Json& json, const DailyQuestsResponseItem& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, DailyQuestsResponseItem& record) {
    RecordJson::ReadRecord(json, record);
}

// The quests of the current quest day. `successChangeDay` is written only when the client asked to move
// to the next day; absent counts as not moved.
struct DailyQuestsResponse {
    int32_t secondsLeft = 0;  // until the quest day ends
    std::vector<DailyQuestsResponseItem> items{};
    std::vector<Dto::PlayerWalletDto> wallet{};
    std::optional<bool> successChangeDay{};

    friend bool operator==(const DailyQuestsResponse&, const DailyQuestsResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("secondsLeft", self.secondsLeft);
        field("items", self.items);
        field("wallet", self.wallet);
        field("successChangeDay", self.successChangeDay);
    }
};

template <class Json>
void to_json(Json& json, const DailyQuestsResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, DailyQuestsResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
