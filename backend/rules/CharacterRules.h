#pragma once

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// One character per fraction, at most four: the first is free, the next ones cost the prices of the
// settings answer. A new character owns its fraction's starter rifle, its rank-1 soldier and the first
// grenade, aid kit and armour, all at level 1.
class CharacterRules {
  public:
    explicit CharacterRules(RulesContext& context) : _context(context) {}

    static storage::CharacterRow NewCharacter(storage::Transaction& transaction, int64_t profileId,
                                              int32_t fraction, int64_t now);

    Outcome<Script::Profile::GetProfileResponseDto> Select(
        const Credentials& credentials, const Script::Profile::Dto::SelectFractionRequestDto1& request);
    // A fraction already owned is selected without a charge.
    Outcome<Script::Profile::GetProfileResponseDto> Create(
        const Credentials& credentials, const Script::Profile::Dto::SelectFractionRequestDto1& request);

  private:
    RulesContext& _context;
};

}  // namespace backend::rules
