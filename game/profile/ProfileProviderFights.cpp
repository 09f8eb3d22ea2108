/*
 * Reports a battle's start, end and bonus, plus the end of the tutorial, to the backend and copies
 * the answers into the local preferences and the shared BattleInfo. Battle calls fill a request,
 * hand a lambda holding its own copy to BackendOperationWindow, and apply the result after the
 * co_await. Order matters: StartFight stores the server id that EndFight turns into a proof, and
 * the bonus adds its coins to the wallet change that EndFight left behind.
 */
#include <cctype>
#include <cmath>
#include <functional>

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/ProfileValues.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/EquipmentProvider.h"
#include "game/profile/ProfileProvider.h"
#include "game/profile/records/Hasher.h"

namespace Script::Profile {

using Utils::ProjectPrefsV2;

namespace {

BackendRepository& Repository() {
    return BackendRepository::Instance();
}

// Returns false for an empty string and for one made only of whitespace, such as "  ". The cast
// matters because std::isspace has undefined behaviour for negative char values.
bool HasText(const std::string& text) {
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Shared tail of both bonus calls. The returned value is the answer's isWin, not a sign that coins
// were credited.
bool ProfileProvider::ApplyBonus(const Dto::EndFightBonusResponse& data, Data::BattleInfo& info) {
    info.SetBonusFight(data.luckyCoins);
    // The statistics screen shows the end report's and the bonus's coins together. A bonus without a
    // Silver entry leaves the change as the end report set it, and adding the kept value then would
    // count those coins twice.
    const int32_t kept = ProjectPrefsV2::Wallet::SoftCurrencyLastDelta();
    // Overwrites the stored Silver change whenever the list has a Silver entry, so the old change
    // has to be read before this call.
    UpdateWallet(data.wallet);
    bool silverApplied = false;
    for (const Dto::PlayerWalletDto& entry : data.wallet) {
        silverApplied = silverApplied || entry.type == Dto::CurrencyType::Silver;
    }
    // Example: the end report moved Silver from 100 to 150, so kept is 50. The bonus then brings
    // 170, UpdateWallet stores 20, and this line makes it 70.
    if (silverApplied) {
        ProjectPrefsV2::Wallet::SetSoftCurrencyLastDelta(ProjectPrefsV2::Wallet::SoftCurrencyLastDelta() +
                                                         kept);
    }
    Ui::Hangar::MainScreen::ProfileValues::Invalidate();
    return data.isWin;
}

engine::Task<> ProfileProvider::StartFight(std::shared_ptr<Data::BattleInfo> info) {
    Dto::StartFightRequestDto request;
    request.id = info->Id();
    request.characterId = ProjectPrefsV2::Character::Id();
    request.equipment = Meta::EquipmentProvider::GetFightEquipment();

    const auto call = [request] { return Repository().StartFight(request); };

    const Result<Dto::StartFightResponseDto> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "StartFight");
    // On failure the battle simply keeps no server id. The caller is not told, and EndFight copes
    // with the gap by sending no proof.
    if (result.Error.has_value() || !result.Data.has_value()) {
        co_return;
    }
    info->SetStartFight(result.Data->serverId);
    UpdateWallet(result.Data->wallet);
}

engine::Task<> ProfileProvider::EndFight(bool isWin, std::shared_ptr<Data::BattleInfo> info) {
    Dto::EndFightRequestDto request;
    request.id = info->Id();
    // A battle whose start report failed has no server id and so no proof; an id that cannot be
    // transformed is sent without one as well, and the backend then credits nothing.
    if (HasText(info->ServerId())) {
        std::string proof = Hasher::Hash(info->ServerId());
        if (!proof.empty()) {
            request.hash = std::move(proof);
        }
    }
    request.fightTime = info->StartTime();
    request.onlineRoomName = info->OnlineRoomName();
    // Drops the fraction towards zero, so 99.9 damage is reported as 99. The value has to fit into
    // 32 bits.
    request.damage = static_cast<int32_t>(std::trunc(info->PlayerDamage()));
    request.frags = info->PlayerFrags();
    request.isWin = isWin;
    request.matchMode = info->MatchMode();
    request.playerTeam = info->PlayerTeam();
    request.isOnlineMatch = info->IsOnlineMatch();
    request.characterId = ProjectPrefsV2::Character::Id();
    request.playersCount = info->PlayersCount();

    const auto call = [request] { return Repository().EndFight(request); };

    const Result<Dto::EndFightResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "EndFight");
    // Passed on even when empty: this overload logs the missing answer and leaves info and the
    // preferences unchanged.
    UpdateProfile(result.Data, *info);
}

engine::Task<bool> ProfileProvider::EndFightBonusV2(std::shared_ptr<Data::BattleInfo> info,
                                                    Dto::FightLuckyType luckyType, bool isAdShowed,
                                                    std::string adConfirmation) {
    Dto::EndFightBonusRequestDto request;
    request.id = info->Id();
    // Derived from luckyType, so the two request fields cannot disagree.
    request.isFree = luckyType == Dto::FightLuckyType::Free;
    request.luckyType = luckyType;
    request.isAdShowed = isAdShowed;
    if (!adConfirmation.empty()) {
        request.confirmation = std::move(adConfirmation);
    }
    const auto call = [request] { return Repository().EndFightBonus(request); };
    const Result<Dto::EndFightBonusResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "EndFightBonusV2");
    // False here means no answer came, but ApplyBonus also returns false for a battle that was not
    // won. Callers cannot tell the two apart.
    if (!result.Data.has_value()) {
        co_return false;
    }
    co_return ApplyBonus(*result.Data, *info);
}

// Sends only the battle id and the free flag; luckyType, isAdShowed and confirmation keep the
// request's defaults.
engine::Task<bool> ProfileProvider::EndFightBonus(std::shared_ptr<Data::BattleInfo> info, bool isFree) {
    Dto::EndFightBonusRequestDto request;
    request.id = info->Id();
    request.isFree = isFree;
    const auto call = [request] { return Repository().EndFightBonus(request); };
    const Result<Dto::EndFightBonusResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "EndFightBonus");
    if (!result.Data.has_value()) {
        co_return false;
    }
    co_return ApplyBonus(*result.Data, *info);
}

// One attempt, run through the wrapper by SetTutorialComplete. True does not prove success: an
// error with a code of zero or above also returns true, and only a negative code returns false.
engine::Task<bool> ProfileProvider::TutorialCompleteStep() {
    const Result<GetProfileResponseDto> result = co_await Repository().SetTutorialComplete();
    if (!result.Error.has_value()) {
        if (result.Data.has_value() && result.Data->player.has_value()) {
            UpdateProfile(*result.Data->player);
        }
        co_return true;
    }
    // The callback is optional, hence the test. It runs on any error, whatever its code.
    if (ShowBattleConnectionPanel) {
        ShowBattleConnectionPanel();
    }
    co_return result.Error->Code >= 0;
}

engine::Task<> ProfileProvider::SetTutorialComplete() {
    // The step holds a plain this pointer, so the provider must outlive the whole operation.
    std::function<engine::Task<bool>()> step = [this] { return TutorialCompleteStep(); };
    co_await BackendOperationWindow::ExecuteRemote(std::move(step), 5);
}

}  // namespace Script::Profile
