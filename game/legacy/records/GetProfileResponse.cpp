/*
 * Fills the response by handing SetProperty one typed setter per lower camel case key; the profile
 * itself arrives as a nested PlayerProfileDtoOld.
 */
#include "game/legacy/records/GetProfileResponse.h"

namespace Script::Profile::Dto {

void GetProfileResponse::Deserialize(const Dictionary& dictionary) {
    SetProperty<std::string>([this](std::string value) { Token = std::move(value); }, "token", dictionary);
    SetProperty<PlayerProfileDtoOld>([this](PlayerProfileDtoOld value) { Player = std::move(value); },
                                     "player", dictionary);
}

}  // namespace Script::Profile::Dto
