#pragma once

#include "game/battle/view/CharacterViewPart.h"

namespace Script::CharacterView {

// Holds the head, placed on the holder's origin (the shared install does that).
class CharacterViewHead final : public CharacterViewPart {
  protected:
    const std::vector<std::string>& Addresses() const override;
    std::string_view PathPrefix() const override { return "Heads/"; }
};

}  // namespace Script::CharacterView
