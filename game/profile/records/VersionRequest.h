/*
 * Wraps a single platform value as a JSON record under the key "osType", with RecordJson doing the
 * conversion both ways.
 */
#pragma once

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Asks which application versions the backend accepts on this platform.
struct VersionRequest {
    // Stays None until the sender assigns the platform.
    OsType osType = OsType::None;

    friend bool operator==(const VersionRequest&, const VersionRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("osType", self.osType);
    }
};

// Being a template on Json, this accepts nlohmann::json and ordered_json alike.
template <class Json>
void to_json(Json& json, const VersionRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, VersionRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
