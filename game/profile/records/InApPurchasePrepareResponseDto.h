#pragma once

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The answer to a purchase announcement: any object, nothing in it is read.
struct InApPurchasePrepareResponseDto {
    friend bool operator==(const InApPurchasePrepareResponseDto&,
                           const InApPurchasePrepareResponseDto&) = default;

    template <class Self, class Field>
    static void Fields(Self&, Field&&) {}
};

template <class Json>
void to_json(Json& json, const InApPurchasePrepareResponseDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, InApPurchasePrepareResponseDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
