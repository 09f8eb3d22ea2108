/*
 * Hands the inherited Install the legs list of the loadable-objects dictionary, which it indexes
 * by part id.
 */
#include "game/battle/view/CharacterViewLegs.h"

#include "game/data/catalogue/LoadableObjectsDictionary.h"

namespace Script::CharacterView {

const std::vector<std::string>& CharacterViewLegs::Addresses() const {
    return Pools::LoadableObjectsDictionary::LoadableLegs::Addresses();
}

}  // namespace Script::CharacterView
