#pragma once

#include <string>
#include <string_view>

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// The calls a client makes before it has a profile: accepted versions and the static game settings.
class VersionRules {
  public:
    // The API version this server speaks ("X-AppVersion").
    static constexpr std::string_view ApiVersion = "1.1";

    explicit VersionRules(RulesContext& context) : _context(context) {}

    static bool IsKnownApiVersion(std::string_view version) { return version == ApiVersion; }
    // Whether an application version ("X-GameVersion") is accepted. The headers do not say which
    // platform a request comes from, so a version accepted on any platform passes.
    bool IsAcceptedGameVersion(std::string_view version) const;

    Outcome<Script::Profile::VersionResponse> ActualVersions(
        const Script::Profile::VersionRequest& request) const;
    Script::Profile::VersionSettingsResponse Settings() const;

  private:
    RulesContext& _context;
};

}  // namespace backend::rules
