#pragma once

#include <cstdint>
#include <string>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The report of a completed store purchase. `time` is stamped by the client but is no part of the
// wire form; `id` is a new request id (32 hex digits) by which the backend and the local queue
// de-duplicate a report sent twice.
struct InApPurchaseSuccessRequestDto {
    std::string key{};
    std::string keyFront{};
    IAp::ProfitType profitType = IAp::ProfitType::None;
    int32_t type = 0;
    int32_t value = 0;
    std::string id{};
    RecordJson::DateTime time{};
    std::string receipt{};

    friend bool operator==(const InApPurchaseSuccessRequestDto&,
                           const InApPurchaseSuccessRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("key", self.key);
        field("keyFront", self.keyFront);
        field("profitType", self.profitType);
        field("type", self.type);
        field("value", self.value);
        field("id", self.id);
        field("receipt", self.receipt);
    }
};

template <class Json>
void to_json(Json& json, const InApPurchaseSuccessRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, InApPurchaseSuccessRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
