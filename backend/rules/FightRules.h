#pragma once

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// The three reports of a battle. Each is keyed by (profile, the client's battle id) and takes effect
// once: a resent start answers the same server id without a second charge, a resent end the stored
// reward with the current wallet, a resent bonus the stored draw.
//
// Start: charges the settings price of each consumable times its quantity (at most the character's
// maximum of that kind), in one conditional update.
// End: the fight must have been started by this server for this player, the proof must match its server
// id, and it must come between the minimum fight time and the expiry. Frags and damage are capped by
// mode and size, coins by fight and by day. An end without a proof (the start never reached the client)
// earns nothing but is answered as a success.
// Bonus: at most one reward card per ended fight.
class FightRules {
  public:
    explicit FightRules(RulesContext& context) : _context(context) {}

    Outcome<Script::Profile::Dto::StartFightResponseDto> Start(
        const Credentials& credentials, const Script::Profile::Dto::StartFightRequestDto& request);
    Outcome<Script::Profile::Dto::EndFightResponse> End(
        const Credentials& credentials, const Script::Profile::Dto::EndFightRequestDto& request);
    Outcome<Script::Profile::Dto::EndFightBonusResponse> Bonus(
        const Credentials& credentials, const Script::Profile::Dto::EndFightBonusRequestDto& request);

  private:
    RulesContext& _context;
};

}  // namespace backend::rules
