/*
 * Points the shared part code at the hat list, whose order gives the hat ids their meaning.
 */
#include "game/battle/view/CharacterViewHat.h"

#include "game/data/catalogue/LoadableObjectsDictionary.h"

namespace Script::CharacterView {

const std::vector<std::string>& CharacterViewHat::Addresses() const {
    return Pools::LoadableObjectsDictionary::LoadableHats::Addresses();
}

}  // namespace Script::CharacterView
