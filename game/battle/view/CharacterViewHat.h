#pragma once

#include "game/battle/view/CharacterViewPart.h"

namespace Script::CharacterView {

// Holds the hat, placed on the holder's origin (the shared install does that).
class CharacterViewHat final : public CharacterViewPart {
  protected:
    const std::vector<std::string>& Addresses() const override;
    std::string_view PathPrefix() const override { return "Hats/"; }
};

}  // namespace Script::CharacterView
