/*
 * Selects the head list for the shared part code, which is handed zero-based positions in it.
 */
#include "game/battle/view/CharacterViewHead.h"

#include "game/data/catalogue/LoadableObjectsDictionary.h"

namespace Script::CharacterView {

const std::vector<std::string>& CharacterViewHead::Addresses() const {
    return Pools::LoadableObjectsDictionary::LoadableHeads::Addresses();
}

}  // namespace Script::CharacterView
