#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/profile/records/Character.h"
#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"
#include "game/profile/records/SoldierSkinDto.h"

namespace Script::Profile {

// The whole server profile. `name` is null when the server has none, and the client then makes a name of
// its own. `characters` is absent or a list: an absent list leaves the client's character group as it was,
// an empty one says the player has none, so a server always sends at least []. The other lists read a
// missing key as empty and are always written.
struct GetProfileResponseDtoPlayer {
    RecordJson::Nullable<std::string> name{};
    bool isNameChanged = false;
    bool isTutorialCompleted = false;
    int32_t playerCharacterFraction = 0;
    bool playerHaveFraction = false;
    int32_t playerCharacterLevel = 0;
    int32_t playerWeaponLevel = 0;
    int32_t playerWins = 0;
    int32_t playerLoses = 0;
    int32_t totalBattles = 0;
    int32_t level = 0;
    int32_t totalExperience = 0;
    int32_t playerCriticalChance = 0;
    int32_t deadWithoutAds = 0;
    int32_t winsWithoutAds = 0;
    std::vector<Dto::PlayerWalletDto> wallets{};
    std::optional<std::vector<Character>> characters{};
    int32_t levelProgress = 0;          // a percent, 0 to 100
    int32_t vip7ExpirationSeconds = 0;  // seconds of VIP left when answered; above 0 means VIP
    std::vector<SoldierSkinDto> skins{};
    bool isCrownEquiped = false;
    bool isFbBinded = false;

    friend bool operator==(const GetProfileResponseDtoPlayer&, const GetProfileResponseDtoPlayer&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("name", self.name);
        field("isNameChanged", self.isNameChanged);
        field("isTutorialCompleted", self.isTutorialCompleted);
        field("playerCharacterFraction", self.playerCharacterFraction);
        field("playerHaveFraction", self.playerHaveFraction);
        field("playerCharacterLevel", self.playerCharacterLevel);
        field("playerWeaponLevel", self.playerWeaponLevel);
        field("playerWins", self.playerWins);
        field("playerLoses", self.playerLoses);
        field("totalBattles", self.totalBattles);
        field("level", self.level);
        field("totalExperience", self.totalExperience);
        field("playerCriticalChance", self.playerCriticalChance);
        field("deadWithoutAds", self.deadWithoutAds);
        field("winsWithoutAds", self.winsWithoutAds);
        field("wallets", self.wallets);
        field("characters", self.characters);
        field("levelProgress", self.levelProgress);
        field("vip7ExpirationSeconds", self.vip7ExpirationSeconds);
        field("skins", self.skins);
        field("isCrownEquiped", self.isCrownEquiped);
        field("isFbBinded", self.isFbBinded);
    }
};

template <class Json>
void to_json(Json& json, const GetProfileResponseDtoPlayer& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, GetProfileResponseDtoPlayer& record) {
    RecordJson::ReadRecord(json, record);
}

// The answer of every call that hands back the whole profile. `token` is the caller's own user token, the
// same one in every answer; the client stores it from the profile load, the import and the daily reward.
struct GetProfileResponseDto {
    std::string token{};
    bool isHaveDailyReward = false;
    int32_t dailyRewardLevel = 0;  // the consecutive-day number shown
    std::optional<GetProfileResponseDtoPlayer> player{};
    bool isHaveLeaderBoardReward = false;

    friend bool operator==(const GetProfileResponseDto&, const GetProfileResponseDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("token", self.token);
        field("isHaveDailyReward", self.isHaveDailyReward);
        field("dailyRewardLevel", self.dailyRewardLevel);
        field("player", self.player);
        field("isHaveLeaderBoardReward", self.isHaveLeaderBoardReward);
    }
};

template <class Json>
void to_json(Json& json, const GetProfileResponseDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, GetProfileResponseDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
