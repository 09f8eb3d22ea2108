#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The timing of one finished backend request. `path` carries its query text, if any; `time` stays local.
struct LogTimeRequestItem {
    std::string method{};  // "GET" or "POST"
    std::string path{};
    RecordJson::DateTime time{};
    int32_t duration = 0;  // whole milliseconds

    friend bool operator==(const LogTimeRequestItem&, const LogTimeRequestItem&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("method", self.method);
        field("path", self.path);
        field("duration", self.duration);
    }
};

template <class Json>
void to_json(Json& json, const LogTimeRequestItem& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, LogTimeRequestItem& record) {
    RecordJson::ReadRecord(json, record);
}

// One batch of request timings.
struct LogTimeRequest {
    std::vector<LogTimeRequestItem> items{};

    friend bool operator==(const LogTimeRequest&, const LogTimeRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("items", self.items);
    }
};

template <class Json>
void to_json(Json& json, const LogTimeRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, LogTimeRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
