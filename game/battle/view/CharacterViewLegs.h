#pragma once

#include "game/battle/view/CharacterViewSkinnedPart.h"

namespace Script::CharacterView {

// Holds the legs part, bound to the character's skeleton.
class CharacterViewLegs final : public CharacterViewSkinnedPart {
  protected:
    const std::vector<std::string>& Addresses() const override;
    std::string_view PathPrefix() const override { return "Legs/"; }
};

}  // namespace Script::CharacterView
