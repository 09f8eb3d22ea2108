/*
 * Carries the id of one quest to and from a JSON object through the shared record reader and
 * writer.
 */
#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Claims the reward of a finished daily quest.
struct PickUpDailyQuestRequest {
    std::string questId{};

    friend bool operator==(const PickUpDailyQuestRequest&, const PickUpDailyQuestRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("questId", self.questId);
    }
};

template <class Json>
void to_json(Json& json, const PickUpDailyQuestRequest& record) {
    RecordJson::WriteRecord(json, record);
}
// A missing or null questId is no error here: the member keeps the value it had before the call.
template <class Json>
void from_json(const Json& json, PickUpDailyQuestRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
