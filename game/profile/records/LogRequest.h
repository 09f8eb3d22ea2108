#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The report of one failed backend request. `id` (32 lower-case hex digits) is made once per report, so a
// report sent again is stored once. `requestJson` and `errorMessage` are redacted before the report
// leaves the client.
struct LogRequest {
    std::string method{};
    std::string uri{};
    std::string requestJson{};  // empty for a GET
    std::string errorMessage{};
    std::string id{};

    friend bool operator==(const LogRequest&, const LogRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("method", self.method);
        field("uri", self.uri);
        field("requestJson", self.requestJson);
        field("errorMessage", self.errorMessage);
        field("id", self.id);
    }
};

template <class Json>
void to_json(Json& json, const LogRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, LogRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
