/*
 * Sends the remaining profile operations to the backend: name, crown, login binding, rewards,
 * quests, rating, and ad and purchase reports. Calls made with an operation name give back a
 * Result that the method applies after waiting; calls made with a step function and a number apply
 * the answer inside the step. Purchase reports also pass through a queue in the preferences: they
 * are added before sending and removed once the backend has accepted them or ruled them out for
 * good. ResendInAppPurchases works through what is left in that queue.
 */
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/ProfileValues.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Profile {

using Utils::ProjectPrefsV2;

namespace {

BackendRepository& Repository() {
    return BackendRepository::Instance();
}

void RedrawWidgets() {
    Ui::Hangar::MainScreen::ProfileValues::Invalidate();
}

// Drops a purchase report from the queue when the backend said no resend will ever get it granted;
// answers whether it did. Every other failure keeps the report for the next start.
bool DropIfNeverGranted(const Dto::InApPurchaseSuccessRequestDto& request,
                        const std::optional<ResultError>& error, std::string_view operation) {
    // A result with neither data nor error also ends here, so its report stays queued.
    if (!error.has_value() || error->Code != ErrorCodes::PurchaseNeverGranted) {
        return false;
    }
    ProjectPrefsV2::InApps::RemoveInApp(request);
    engine::Log::Error("[ProfileProvider] [{0}] dropped {1} ({2}): {3}", operation, request.id, request.key,
                       error->ToString());
    return true;
}

}  // namespace

// One attempt at the rename. The return value goes to the wrapper and is also true for errors with
// a code of zero or above, so real success is reported separately through changed.
engine::Task<bool> ProfileProvider::ChangeNickNameStep(ChangePlayerNameRequestDto request,
                                                       std::shared_ptr<bool> changed) {
    const Result<GetProfileResponseDto> result = co_await Repository().ChangeNickName(request);
    if (!result.Error.has_value()) {
        // An accepted rename counts as success even if the answer has no player; the stored name
        // then stays as it was until a later profile arrives.
        if (result.Data.has_value() && result.Data->player.has_value()) {
            UpdateProfile(*result.Data->player);
        }
        *changed = true;
        co_return true;
    }
    co_return result.Error->Code >= 0;
}

engine::Task<bool> ProfileProvider::ChangeNickName(std::string name) {
    ChangePlayerNameRequestDto request;
    request.name = std::move(name);
    // Shared between this coroutine and the copies of the step, so it stays valid however long a
    // copy lives. It starts as false and only a successful attempt sets it.
    auto changed = std::make_shared<bool>(false);
    std::function<engine::Task<bool>()> step = [this, request, changed] {
        return ChangeNickNameStep(request, changed);
    };
    co_await BackendOperationWindow::ExecuteRemote(std::move(step), 2);
    // Still false if the wrapper finished without an accepted attempt.
    co_return *changed;
}

engine::Task<bool> ProfileProvider::ChangeCrown(bool isCrownEquiped) {
    ChangePlayerCrownRequestDto request;
    request.isCrownEquiped = isCrownEquiped;
    const auto call = [request] { return Repository().ChangeCrown(request); };
    const Result<GetProfileResponseDto> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "ChangeCrown");
    // Success is judged by the presence of data alone; an answer without a player still returns
    // true.
    if (!result.Data.has_value()) {
        co_return false;
    }
    if (result.Data->player.has_value()) {
        UpdateProfile(*result.Data->player);
    }
    // Matters for an answer without a player, since UpdateProfile already redraws on its own.
    RedrawWidgets();
    co_return true;
}

engine::Task<bool> ProfileProvider::AddFbLogin(AccessToken accessToken, std::string clientToken) {
    Dto::AddFbLoginRequestDto request;
    request.accessToken = accessToken.TokenString;
    request.userId = accessToken.UserId;
    request.clientToken = std::move(clientToken);
    const auto call = [request] { return Repository().AddFbLogin(request); };
    const Result<GetProfileResponseDto> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "AddFbLogin");
    if (!result.Data.has_value()) {
        co_return false;
    }
    // The stored token stays even when the answer names another profile's: later requests keep
    // speaking for this device's profile.
    if (result.Data->player.has_value()) {
        UpdateProfile(*result.Data->player);
    }
    RedrawWidgets();
    co_return true;
}

// One attempt at claiming the reward. An answer without an error sets applied even if it has no
// data, in which case the token and quest values stay unchanged.
engine::Task<bool> ProfileProvider::ApplyDailyRewardStep(std::shared_ptr<bool> applied) {
    const Result<GetProfileResponseDto> result = co_await Repository().ApplyDailyReward();
    if (!result.Error.has_value()) {
        if (result.Data.has_value()) {
            const GetProfileResponseDto& data = *result.Data;
            // Unlike AddFbLogin, this takes over the token from the answer.
            StoreToken(data.token);
            ProjectPrefsV2::Quests::SetIsHaveDailyReward(data.isHaveDailyReward);
            ProjectPrefsV2::Quests::SetDailyRewardLevel(data.dailyRewardLevel);
            if (data.player.has_value()) {
                UpdateProfile(*data.player);
            }
        }
        *applied = true;
        co_return true;
    }
    // Written on every failed attempt, so one operation can log several of these.
    engine::Log::Error("[ProfileProvider] [ApplyDailyReward] " + result.Error->ToString());
    // A code of 3 gives true and a code of -1 gives false. Neither touches applied, so
    // ApplyDailyReward still reports failure.
    co_return result.Error->Code >= 0;
}

engine::Task<bool> ProfileProvider::ApplyDailyReward() {
    auto applied = std::make_shared<bool>(false);
    std::function<engine::Task<bool>()> step = [this, applied] { return ApplyDailyRewardStep(applied); };
    co_await BackendOperationWindow::ExecuteRemote(std::move(step), 10);
    co_return *applied;
}

// Updates the wallet and the reward flag but does not redraw the widgets; that is left to the
// caller.
engine::Task<bool> ProfileProvider::ApplyLeaderBoard() {
    const auto call = [] { return Repository().ApplyLeaderBoard(); };
    const Result<ApplyLeaderBoardResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "ApplyLeaderBoard");
    if (!result.Data.has_value()) {
        co_return false;
    }
    UpdateWallet(result.Data->wallet);
    ProjectPrefsV2::Quests::SetIsHaveLeaderBoardReward(result.Data->isHaveLeaderBoardReward);
    co_return true;
}

// Hands the whole Result to the caller, error included, and writes nothing to the preferences.
engine::Task<Result<LeaderBoardResponse>> ProfileProvider::GetLeaderBoard() {
    const auto call = [] { return Repository().GetLeaderBoard(); };
    co_return co_await BackendOperationWindow::ExecuteRemote(call, "GetLeaderBoard");
}

// The optional goes through untouched, so the repository can tell absent, true and false apart.
engine::Task<Result<DailyQuestsResponse>> ProfileProvider::GetDailyQuests(std::optional<bool> tryChangeDay) {
    const auto call = [tryChangeDay] { return Repository().GetDailyQuests(tryChangeDay); };
    co_return co_await BackendOperationWindow::ExecuteRemote(call, "GetDailyQuests");
}

engine::Task<Result<DailyQuestsResponse>> ProfileProvider::PickUpDailyQuest(std::string questId) {
    PickUpDailyQuestRequest request;
    request.questId = std::move(questId);
    const auto call = [request] { return Repository().PickUpDailyQuest(request); };
    Result<DailyQuestsResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "PickUpDailyQuest");
    // Only the wallet is mirrored. The quests themselves stay in the returned Result, and a
    // failure reaches the caller with its error intact.
    if (result.Data.has_value()) {
        UpdateWallet(result.Data->wallet);
    }
    co_return result;
}

engine::Task<bool> ProfileProvider::RateUs() {
    // One id per operation: every repeat of the wrapper sends the same one.
    Dto::RateUsRequestDto request;
    request.id = engine::NewGuid();
    // Fixed before the lambda copies the request, so a repeat carries the original time rather
    // than its own.
    request.time = std::chrono::system_clock::now();
    const auto call = [request] { return Repository().RateUs(request); };
    const Result<RateUsResponse> result = co_await BackendOperationWindow::ExecuteRemote(call, "RateUs");
    if (!result.Data.has_value()) {
        co_return false;
    }
    UpdateWallet(result.Data->wallets);
    co_return true;
}

// One attempt at reporting a watched ad. The wallet changes only if the answer has data, and the
// return value follows the same code rule as ChangeNickNameStep.
engine::Task<bool> ProfileProvider::ShowAdSuccessStep(Dto::ShowAdSuccessRequestDto request) {
    const Result<ShowAdSuccessResponse> result = co_await Repository().ShowAdSuccess(request);
    if (!result.Error.has_value()) {
        if (result.Data.has_value()) {
            UpdateWallet(result.Data->wallets);
        }
        co_return true;
    }
    co_return result.Error->Code >= 0;
}

// The outcome is not passed on: callers learn only that the operation has ended, and any reward
// shows up in the wallet preferences.
engine::Task<> ProfileProvider::ShowAdSuccess(std::string confirmation) {
    // One id per operation: every repeat sends the same one.
    Dto::ShowAdSuccessRequestDto request;
    request.id = engine::NewGuid();
    request.confirmation = std::move(confirmation);
    request.time = std::chrono::system_clock::now();
    std::function<engine::Task<bool>()> step = [this, request] { return ShowAdSuccessStep(request); };
    co_await BackendOperationWindow::ExecuteRemote(std::move(step), 10);
}

engine::Task<> ProfileProvider::StartPurchase(std::string /*productId*/) {
    co_return;
}

// Creates a new id on every call, so call it once per purchase and reuse the result. A second
// report for the same purchase would no longer share its request id.
Dto::InApPurchaseSuccessRequestDto ProfileProvider::BuildPurchaseReport(const IAp::Product& product,
                                                                        std::string receipt) {
    Dto::InApPurchaseSuccessRequestDto request;
    request.id = engine::NewGuid();
    request.key = product.KeyBackend;
    request.keyFront = product.GetKeyForPlatform();
    request.profitType = product.ProfitType;
    request.type = product.Type;
    // Cuts the fraction towards zero: 4.99 becomes 4.
    request.value = static_cast<int32_t>(std::trunc(product.Value));
    request.time = std::chrono::system_clock::now();
    request.receipt = std::move(receipt);
    return request;
}

engine::Task<bool> ProfileProvider::InApPurchaseSuccess(IAp::Product product, std::string receipt) {
    // Queued before it leaves: a passing refusal or a quit on the way keeps it for the next start-up.
    Dto::InApPurchaseSuccessRequestDto request = BuildPurchaseReport(product, std::move(receipt));
    // Stores the same request that is sent next, id included, because the later removal is made
    // with that request.
    ProjectPrefsV2::InApps::AddInApp(request);
    co_return co_await SendPurchaseReport(std::move(request));
}

// Expects the request to be queued already. True means that the profile from the answer was
// applied. False covers three cases: the report is still queued, it was dropped as never
// grantable, or it was accepted but the answer had no player. So false does not mean that the
// purchase failed.
engine::Task<bool> ProfileProvider::SendPurchaseReport(Dto::InApPurchaseSuccessRequestDto request) {
    const auto call = [request] { return Repository().InApPurchaseSuccess(request); };
    const Result<GetProfileResponseDto> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "InApPurchaseSuccess");
    if (!result.Data.has_value()) {
        // The answer is not needed here, since both outcomes return false; the call matters for
        // removing the report from the queue.
        DropIfNeverGranted(request, result.Error, "InApPurchaseSuccess");
        co_return false;
    }
    // The backend took the report (it grants once per request id and store transaction), so it is
    // never sent again, whether or not the answer carried the profile.
    ProjectPrefsV2::InApps::RemoveInApp(request);
    if (!result.Data->player.has_value()) {
        co_return false;
    }
    UpdateProfile(*result.Data->player);
    co_return true;
}

// Sends the queued reports one after another, waiting for each. A failure does not stop the loop,
// so one bad report cannot hold back those behind it.
engine::Task<> ProfileProvider::ResendInAppPurchases() {
    // A copy: sending changes the queue.
    const std::vector<Dto::InApPurchaseSuccessRequestDto> queued = ProjectPrefsV2::InApps::InAppRequests();
    for (const Dto::InApPurchaseSuccessRequestDto& request : queued) {
        // One attempt each, without the retry wrapper: start-up must not hang on a report, and what
        // fails stays queued for the next start.
        const Result<GetProfileResponseDto> result = co_await Repository().InApPurchaseSuccess(request);
        if (!result.Data.has_value()) {
            if (DropIfNeverGranted(request, result.Error, "ResendInAppPurchases")) {
                continue;
            }
            // Data can be missing without an error being set, hence the default error for the log
            // text.
            engine::Log::Warning("[ProfileProvider] [ResendInAppPurchases] kept {0}: {1}", request.id,
                                 result.Error.value_or(ResultError{}).ToString());
            continue;
        }
        // Removed before the profile is looked at, because acceptance alone settles the report.
        ProjectPrefsV2::InApps::RemoveInApp(request);
        if (result.Data->player.has_value()) {
            UpdateProfile(*result.Data->player);
        }
    }
}

}  // namespace Script::Profile
