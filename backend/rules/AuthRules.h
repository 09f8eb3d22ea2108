#pragma once

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// The profile itself: loading it by token, creating it from the earlier offline profile, and the
// changes of the profile screen (tutorial, nickname, crown, social link).
class AuthRules {
  public:
    explicit AuthRules(RulesContext& context) : _context(context) {}

    // No token, or an unknown one: 404, which the client answers with an import.
    Outcome<Script::Profile::GetProfileResponseDto> Load(const Credentials& credentials);
    // Creates a profile (and its token) from the offline profile, every value clamped. A device that
    // imported within the last 15 minutes gets the profile it made then, with a new token.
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
};

}  // namespace backend::rules
