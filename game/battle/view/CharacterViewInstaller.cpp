#include "game/battle/view/CharacterViewInstaller.h"

#include <stdexcept>

namespace Script::CharacterView {

// UNBUILT-SKELETON: the install work replaces this file.
void CharacterViewInstaller::SetConfigAndInstall(const Data::BattlePlayer&, bool) {
    throw std::logic_error("UNBUILT-SKELETON CharacterViewInstaller::SetConfigAndInstall");
}

void CharacterViewInstaller::SetConfigFromNetwork(int, int, int, int, int, int, int, int, int, int, int,
                                                  Enums::Team, int, bool, int) {
    throw std::logic_error("UNBUILT-SKELETON CharacterViewInstaller::SetConfigFromNetwork");
}

void CharacterViewInstaller::Install(bool, bool) {
    throw std::logic_error("UNBUILT-SKELETON CharacterViewInstaller::Install");
}

void CharacterViewInstaller::SendConfigForOthers() {
    throw std::logic_error("UNBUILT-SKELETON CharacterViewInstaller::SendConfigForOthers");
}

}  // namespace Script::CharacterView
