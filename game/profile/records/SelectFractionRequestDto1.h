#pragma once

#include <cstdint>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The fraction to select, or to create a character for (both calls send it).
struct SelectFractionRequestDto1 {
    int32_t fraction = 0;  // an Enums::Fraction value

    friend bool operator==(const SelectFractionRequestDto1&, const SelectFractionRequestDto1&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("fraction", self.fraction);
    }
};

template <class Json>
void to_json(Json& json, const SelectFractionRequestDto1& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, SelectFractionRequestDto1& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
