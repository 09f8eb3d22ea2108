/*
 * Fills three members from a dictionary through typed setters passed to SetProperty; they write
 * straight into this object.
 */
#include "game/legacy/records/PlayerProfileDtoOld.h"

namespace Script::Profile::Dto {

void PlayerProfileDtoOld::Deserialize(const Dictionary& dictionary) {
    SetProperty<bool>([this](bool value) { IsTutorialCompleted = value; }, "isTutorialCompleted", dictionary);
    SetProperty<int>([this](int value) { Level = value; }, "level", dictionary);
    // The key is playerName here, whereas Fields calls the same member Name.
    SetProperty<std::string>([this](std::string value) { Name = std::move(value); }, "playerName",
                             dictionary);
}

}  // namespace Script::Profile::Dto
