#pragma once

#include "backend/rules/ApiError.h"
#include "backend/rules/ProfileAnswerCache.h"
#include "backend/rules/RateLimiter.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// The profile itself: loading it by token, creating it from the earlier offline profile, and the
// changes of the profile screen (tutorial, nickname, crown, social link).
class AuthRules {
  public:
    // The windows of the settings' import limits. A resent import (the same body) makes no profile and
    // is not counted.
    static constexpr int64_t ImportDeviceWindowSeconds = 3600;
    static constexpr int64_t ImportAddressWindowSeconds = 60;

    explicit AuthRules(RulesContext& context)
        : _context(context),
          _importsPerDevice(context.settings.importsPerDevice, ImportDeviceWindowSeconds),
          _importsPerAddress(context.settings.importsPerAddress, ImportAddressWindowSeconds) {}

    // No token, or an unknown one: 404, which the client answers with an import.
    Outcome<Script::Profile::GetProfileResponseDto> Load(const Credentials& credentials);
    // Creates a profile (and its token) from the offline profile, every value clamped. The same body
    // from the same device within 15 minutes (a resend whose answer was lost) gets the profile it made
    // then, with a new token; anything else is a new profile: the device id is never a login.
    Outcome<Script::Profile::GetProfileResponseDto> Import(
        const Credentials& credentials, const Script::Profile::Dto::ImportPlayerProfileDto& request);
    Outcome<Script::Profile::GetProfileResponseDto> CompleteTutorial(const Credentials& credentials);
    Outcome<Script::Profile::GetProfileResponseDto> ChangeName(
        const Credentials& credentials, const Script::Profile::ChangePlayerNameRequestDto& request);
    Outcome<Script::Profile::GetProfileResponseDto> ChangeCrown(
        const Credentials& credentials, const Script::Profile::ChangePlayerCrownRequestDto& request);
    Outcome<Script::Profile::GetProfileResponseDto> LinkSocial(
        const Credentials& credentials, const Script::Profile::Dto::AddFbLoginRequestDto& request);

  private:
    RulesContext& _context;
    RateLimiter _importsPerDevice;
    RateLimiter _importsPerAddress;
    // Repeated loads of an unchanged profile within one second answer without a database read.
    ProfileAnswerCache _answers;
};

}  // namespace backend::rules
