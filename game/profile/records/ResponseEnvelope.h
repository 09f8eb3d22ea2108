#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The backend's error in a failed envelope. `code` 404 and 909 on "/api/auth" have a meaning for the
// client (no profile, version refused); every other code only ends the operation. `userMsg` is logged,
// never shown.
struct ErrorDto {
    int32_t code = 0;
    std::string developerMsg{};
    std::string userMsg{};

    friend bool operator==(const ErrorDto&, const ErrorDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("code", self.code);
        field("developerMsg", self.developerMsg);
        field("userMsg", self.userMsg);
    }
};

template <class Json>
void to_json(Json& json, const ErrorDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ErrorDto& record) {
    RecordJson::ReadRecord(json, record);
}

// The JSON shape of every answer on the game's paths, always inside HTTP 200:
//   {"data": <payload>, "success": true, "error": null}
//   {"data": null, "success": false, "error": {"code": N, "developerMsg": "...", "userMsg": "..."}}
// All three keys are always written. `data` is kept as JSON, in the payload's own key order, so one
// envelope record serves every payload type; `DataAs` reads it into the record the caller expects.
struct ResponseEnvelope {
    nlohmann::ordered_json data{};
    bool success = false;
    RecordJson::Nullable<ErrorDto> error{};

    friend bool operator==(const ResponseEnvelope&, const ResponseEnvelope&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("data", self.data);
        field("success", self.success);
        field("error", self.error);
    }

    // A success answer. The payload must be a value (a record, a list or a text): a success never
    // carries null data.
    template <class T>
    static ResponseEnvelope Success(const T& payload) {
        return ResponseEnvelope{.data = RecordJson::WriteValue<nlohmann::ordered_json>(payload),
                                .success = true};
    }

    static ResponseEnvelope Failure(int32_t code, std::string developerMsg, std::string userMsg) {
        return ResponseEnvelope{
            .success = false,
            .error = ErrorDto{
                .code = code, .developerMsg = std::move(developerMsg), .userMsg = std::move(userMsg)}};
    }

    // The payload read as T. Throws RecordFormatError with paths under "data" ("data.player.level")
    // when it has another shape.
    template <class T>
    T DataAs() const {
        T value{};
        try {
            RecordJson::ReadValue(data, value);
        } catch (const RecordFormatError& error) {
            throw error.Within("data");
        }
        return value;
    }
};

template <class Json>
void to_json(Json& json, const ResponseEnvelope& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ResponseEnvelope& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
