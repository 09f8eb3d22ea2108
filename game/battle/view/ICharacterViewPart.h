#pragma once

namespace Script::CharacterView {

// One appearance part holder of a character template (body, hat, head or legs). The installer finds
// the holders among the character's children and hands each its part id.
class ICharacterViewPart {
  public:
    virtual ~ICharacterViewPart() = default;
    // `id` counts from 0 into the holder's appearance list; out-of-range ids are clamped to the list.
    virtual void Install(int id) = 0;
};

}  // namespace Script::CharacterView
