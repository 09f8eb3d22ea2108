/*
 * Gives the shared part code the catalogue's list of body addresses, by reference, so nothing is
 * copied.
 */
#include "game/battle/view/CharacterViewBody.h"

#include "game/data/catalogue/LoadableObjectsDictionary.h"

namespace Script::CharacterView {

const std::vector<std::string>& CharacterViewBody::Addresses() const {
    return Pools::LoadableObjectsDictionary::LoadableBodies::Addresses();
}

}  // namespace Script::CharacterView
