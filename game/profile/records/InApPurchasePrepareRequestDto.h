/*
 * Carries a single text id to and from a JSON object through the shared record reader and writer.
 */
#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// Announces a store purchase before it starts. Nothing calls it.
struct InApPurchasePrepareRequestDto {
    // Written even when empty, as {"id": ""}; a JSON number here is refused on reading, not turned
    // into text.
    std::string id{};

    friend bool operator==(const InApPurchasePrepareRequestDto&,
                           const InApPurchasePrepareRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
    }
};

template <class Json>
void to_json(Json& json, const InApPurchasePrepareRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, InApPurchasePrepareRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
