#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/foundation/Enums.h"
#include "game/foundation/ProfileEnums.h"
#include "game/profile/Result.h"
#include "game/profile/records/WireRecords.h"
#include "game/services/InApProducts.h"

namespace Script::Profile {

// The one object behind every profile operation: it builds the request from its arguments and the
// profile mirror (ProjectPrefsV2), runs the backend endpoint (as a rule inside a retry wrapper of
// BackendOperationWindow) and writes a successful answer back into the mirror. The rest of the game
// reads only the mirror.
//
// Invariants kept by every operation:
// - an answer with an error writes nothing into the mirror;
// - the stored user token is replaced only by an answer's token that is not blank;
// - a store purchase report sits in ProjectPrefsV2::InApps before it is sent and leaves it only once
//   the backend accepted it or refused it for good (ErrorCodes::PurchaseNeverGranted, logged); what is
//   left is resent after the next profile load.
// Main thread only; every operation resumes there.
//
// The backend calls handed to the wrappers are named locals, never lambdas written inside the co_await
// expression: GCC 12 destroys such a temporary twice.
class ProfileProvider {
  public:
    static ProfileProvider& Instance();

    // Start-up.
    engine::Task<> LoadStaticData();
    // Fails (std::runtime_error) when the answer carries an error.
    engine::Task<std::optional<std::vector<std::string>>> GetActualVersions(OsType currentOsType);
    engine::Task<std::string> GetApiVersion();
    engine::Task<bool> GetProfile(bool storeOpened);
    engine::Task<bool> LoadProfile(bool openStoreAvailable);
    engine::Task<bool> CreateProfile();
    // Sends every queued purchase report once; accepted ones and those refused for good leave the queue.
    engine::Task<> ResendInAppPurchases();

    // The mirror.
    void UpdateProfile(const GetProfileResponseDtoPlayer& player);
    void UpdateProfile(const std::optional<Dto::EndFightResponse>& res, Data::BattleInfo& info);
    void UpdateWallet(const std::vector<Dto::PlayerWalletDto>& resWallet);

    // Fights.
    engine::Task<> StartFight(std::shared_ptr<Data::BattleInfo> info);
    engine::Task<> EndFight(bool isWin, std::shared_ptr<Data::BattleInfo> info);
    // `adConfirmation`: the ad network's confirmation of the video watched for the ad card.
    engine::Task<bool> EndFightBonusV2(std::shared_ptr<Data::BattleInfo> info, Dto::FightLuckyType luckyType,
                                       bool isAdShowed, std::string adConfirmation = {});
    engine::Task<bool> EndFightBonus(std::shared_ptr<Data::BattleInfo> info, bool isFree);
    engine::Task<> SetTutorialComplete();

    // Purchases and upgrades.
    engine::Task<bool> BuyEquipment(CharacterEquipmentType type, int id, int level, int price);
    engine::Task<bool> BuyCharacterWeapon(int weaponId, int weaponLevel, int price);
    engine::Task<bool> BuyCharacterSoldier(int soldierId, int soldierLevel, int price);
    engine::Task<bool> ChangeCharacterSoldier(int soldierId, int skinId);
    engine::Task<bool> BuySoldierSkin(int skinId, int price);
    engine::Task<bool> BuyCharacterLevel(int level);
    engine::Task<bool> TryBuyTalent(TalentType type, int level);
    engine::Task<bool> TryResetTalent();
    engine::Task<> SelectFraction(Enums::Fraction fraction);
    engine::Task<> CreateCharacter(Enums::Fraction fraction);

    // The rest of the hangar.
    engine::Task<bool> ChangeNickName(std::string name);
    engine::Task<bool> ChangeCrown(bool isCrownEquiped);
    // The social login's current access token and its user id.
    struct AccessToken {
        std::string TokenString;
        std::string UserId;
    };
    engine::Task<bool> AddFbLogin(AccessToken accessToken, std::string clientToken);
    engine::Task<bool> ApplyDailyReward();
    engine::Task<bool> ApplyLeaderBoard();
    engine::Task<Result<LeaderBoardResponse>> GetLeaderBoard();
    engine::Task<Result<DailyQuestsResponse>> GetDailyQuests(std::optional<bool> tryChangeDay = std::nullopt);
    engine::Task<Result<DailyQuestsResponse>> PickUpDailyQuest(std::string questId);
    engine::Task<bool> RateUs();
    // `confirmation`: the ad network's signed confirmation of the watched video's reward.
    engine::Task<> ShowAdSuccess(std::string confirmation);
    engine::Task<> StartPurchase(std::string productId);
    engine::Task<bool> InApPurchaseSuccess(IAp::Product product, std::string receipt);

    // The request the import sends, read from the local layers in the order that matters.
    static Dto::ImportPlayerProfileDto BuildImport();
    // The tutorial flag of any local layer, the first true one deciding.
    static bool IsTutorialCompletedLocally();
    // Shows the battle scene's connection panel (UiConnectionToBackEnd registers it) when the tutorial's
    // completion report ends with an error.
    static inline std::function<void()> ShowBattleConnectionPanel;

    static Dto::InApPurchaseSuccessRequestDto BuildPurchaseReport(const IAp::Product& product,
                                                                  std::string receipt);

  private:
    ProfileProvider() = default;

    // Stores an answer's user token unless it is blank.
    static void StoreToken(const std::string& token);
    // The bonus answer into the battle record and the wallet; answers whether the lucky draw won.
    bool ApplyBonus(const Dto::EndFightBonusResponse& data, Data::BattleInfo& info);
    // The steps the flag and one-shot wrappers repeat.
    engine::Task<> ImportStep(Dto::ImportPlayerProfileDto import, std::shared_ptr<bool> created);
    engine::Task<bool> TutorialCompleteStep();
    engine::Task<bool> ChangeNickNameStep(ChangePlayerNameRequestDto request, std::shared_ptr<bool> changed);
    engine::Task<bool> ApplyDailyRewardStep(std::shared_ptr<bool> applied);
    engine::Task<bool> ShowAdSuccessStep(Dto::ShowAdSuccessRequestDto request);
    // One purchase report, its queue entry removed when the backend accepted it.
    engine::Task<bool> SendPurchaseReport(Dto::InApPurchaseSuccessRequestDto request);
};

}  // namespace Script::Profile
