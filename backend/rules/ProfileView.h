#pragma once

// The wire form of what the storage holds for a player: the whole profile answer and its parts. Every
// list the client iterates is written, empty or not, and every wallet list carries all three currencies.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/storage/Storage.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

class ProfileView {
  public:
    // The whole profile answer. `token` is the caller's own token, echoed unchanged.
    static Script::Profile::GetProfileResponseDto Response(storage::Transaction& transaction,
                                                           int64_t profileId, const std::string& token,
                                                           int64_t now);
    static Script::Profile::GetProfileResponseDtoPlayer Player(storage::Transaction& transaction,
                                                               const storage::ProfileRow& profile,
                                                               int64_t now);
    static std::vector<Script::Profile::Dto::PlayerWalletDto> Wallets(storage::Transaction& transaction,
                                                                      int64_t profileId);
    static Script::Profile::Character CharacterOf(storage::Transaction& transaction,
                                                  const storage::CharacterRow& character);
    static std::vector<Script::Profile::CharacterWeaponDto> Weapons(storage::Transaction& transaction,
                                                                    const std::string& characterId);
    static std::vector<Script::Profile::CharacterEquipmentDto> Equipment(storage::Transaction& transaction,
                                                                         const std::string& characterId);
    static std::vector<Script::Profile::CharacterSoldierDto> Soldiers(storage::Transaction& transaction,
                                                                      const std::string& characterId);
    static std::vector<Script::Profile::SoldierSkinDto> Skins(storage::Transaction& transaction,
                                                              int64_t profileId);
    static int32_t VipSecondsLeft(const storage::ProfileRow& profile, int64_t now);
};

}  // namespace backend::rules
