/*
 * Brings the player's profile and the game's static settings from the backend into the local
 * preference stores, and creates the server profile when there is none. GetProfile chooses between
 * loading and creating; a load answered with 404 also turns to creation, which snapshots the
 * offline progress and sends it as an import. Both routes store the returned token before the
 * returned player, and a success is followed by the resend of purchases. The settings and version
 * queries stand apart from that route and differ on failure: the first leaves the stored settings
 * as they were, the others throw.
 */
#include <cctype>
#include <functional>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsMaster.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/ProjectConstants.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Profile {

using Utils::ProjectPrefs;
using Utils::ProjectPrefsMaster;
using Utils::ProjectPrefsV2;

namespace {

// The repository is asked for at every call rather than kept: it is replaced after a shutdown (the
// game's exit, a test's restart), and the provider outlives it.
BackendRepository& Repository() {
    return BackendRepository::Instance();
}

// An empty text counts as blank too, since the loop finds nothing to object to.
bool IsBlank(const std::string& text) {
    for (const char c : text) {
        // The cast matters: std::isspace is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace

ProfileProvider& ProfileProvider::Instance() {
    static ProfileProvider instance;
    return instance;
}

void ProfileProvider::StoreToken(const std::string& token) {
    // A blank token would turn this device back into one without a server profile.
    if (IsBlank(token)) {
        return;
    }
    ProjectPrefsV2::SetProfileToken(token);
}

// A failed call ends quietly: the settings keep their previous values and the loaded flag is not
// touched here, so a caller learns of success from the settings, not from this task.
engine::Task<> ProfileProvider::LoadStaticData() {
    const auto call = [] { return Repository().LoadStaticData(); };
    const Result<VersionSettingsResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "LoadStaticData");
    if (!result.Data.has_value()) {
        co_return;
    }
    const VersionSettingsResponse& data = *result.Data;
    ProjectPrefsV2::Settings::SetCharacters(data.characters);
    ProjectPrefsV2::Settings::SetFights(data.fights);
    ProjectPrefsV2::Settings::SetLottery(data.lottery);
    ProjectPrefsV2::Settings::SetIsLoaded(true);
    ProjectPrefsV2::Settings::SetAllowMultiPlayer(data.allowMultiPlayer);
    ProjectPrefsV2::Settings::SetAllowFaceBook(data.allowFaceBook);
    ProjectPrefsV2::Settings::SetFightEquipment(data.fightEquipment);
}

// Throws when the answer carries no payload, so an empty optional in the returned value comes from
// the server's own answer and never stands for a failed call.
engine::Task<std::optional<std::vector<std::string>>> ProfileProvider::GetActualVersions(
    OsType currentOsType) {
    VersionRequest request;
    request.osType = currentOsType;
    // The request is captured by value, so the callable holds its own copy and does not depend on
    // this coroutine's local.
    const auto call = [request] { return Repository().GetActualVersions(request); };
    const Result<VersionResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "GetActualVersions");
    if (!result.Data.has_value()) {
        // A result can hold neither payload nor error; value_or then supplies a default error, so
        // building the message cannot itself fail on an empty optional.
        throw std::runtime_error("GetActualVersions: " + result.Error.value_or(ResultError{}).ToString());
    }
    co_return result.Data->actualVersions;
}

engine::Task<std::string> ProfileProvider::GetApiVersion() {
    const auto call = [] { return Repository().GetApiVersion(); };
    const Result<std::string> result = co_await BackendOperationWindow::ExecuteRemote(call, "GetApiVersion");
    if (!result.Data.has_value()) {
        throw std::runtime_error("GetApiVersion: " + result.Error.value_or(ResultError{}).ToString());
    }
    co_return *result.Data;
}

// Progress may sit in any of the three stores, so one completed flag is enough. GetProfile uses
// this to choose a route and BuildImport sends the same answer to the server.
bool ProfileProvider::IsTutorialCompletedLocally() {
    return ProjectPrefs::IsTutorialCompleted() || ProjectPrefsMaster::IsTutorialCompleted() ||
           ProjectPrefsV2::Player::IsTutorialCompleted();
}

// Creation comes first only when no server profile is recorded and the tutorial was finished on
// this device. A player who has not finished it goes through LoadProfile, where a 404 still leads
// to creation.
engine::Task<bool> ProfileProvider::GetProfile(bool storeOpened) {
    bool loaded = false;
    if (!ProjectPrefsV2::IsProfileCreated() && IsTutorialCompletedLocally()) {
        loaded = co_await CreateProfile();
    } else {
        loaded = co_await LoadProfile(storeOpened);
    }
    // Purchases are resent only once a profile has been loaded or created. The outcome of the
    // resend does not change the returned value.
    if (loaded) {
        co_await ResendInAppPurchases();
    }
    co_return loaded;
}

// Returns true once an answer with a payload has been applied, or once the creation after a 404
// has succeeded. The request goes to the repository directly, not through BackendOperationWindow,
// so errors are logged and sorted out here.
engine::Task<bool> ProfileProvider::LoadProfile(bool openStoreAvailable) {
    const Result<GetProfileResponseDto> result = co_await Repository().GetAuthProfile();
    if (result.Error.has_value()) {
        engine::Log::Error("[ProfileProvider] [LoadProfile] " + result.Error->ToString());
        // The answer to a missing profile is creation, and its result becomes the result of the
        // load.
        if (result.Error->Code == 404) {
            co_return co_await CreateProfile();
        }
        // The store page opens only if the caller allowed it; the load counts as failed either
        // way.
        if (result.Error->Code == 909 && openStoreAvailable) {
            engine::Application::OpenURL(Utils::ProjectConstants::GetStoreLink());
        }
        co_return false;
    }
    // Covers a result that holds neither error nor payload, which would otherwise be dereferenced
    // below.
    if (!result.Data.has_value()) {
        co_return false;
    }
    const GetProfileResponseDto& data = *result.Data;
    StoreToken(data.token);
    ProjectPrefsV2::Quests::SetIsHaveDailyReward(data.isHaveDailyReward);
    ProjectPrefsV2::Quests::SetIsHaveLeaderBoardReward(data.isHaveLeaderBoardReward);
    // The player part is optional: without it the token and reward flags are still taken and the
    // load still succeeds.
    if (data.player.has_value()) {
        UpdateProfile(*data.player);
    }
    co_return true;
}

// Takes a snapshot of the offline progress for the server. Nearly all values are copied as they
// are; the level progress is scaled by 100 and cut to a whole number, so 0.456 is sent as 45.
Dto::ImportPlayerProfileDto ProfileProvider::BuildImport() {
    // The offline getters have effects of their own (a missing name is made and stored), so they are
    // read in this fixed order.
    Dto::ImportPlayerProfileDto import;
    import.isTutorialCompleted = IsTutorialCompletedLocally();
    import.playerExperience = ProjectPrefsMaster::PlayerExperience();
    import.playerLoses = ProjectPrefsMaster::PlayerLoses();
    import.playerName = ProjectPrefsMaster::PlayerName();
    import.playerWins = ProjectPrefsMaster::PlayerWins();
    import.playerCharacterFraction = static_cast<int32_t>(ProjectPrefsMaster::PlayerCharacterFraction());
    import.playerCriticalChance = ProjectPrefsMaster::PlayerCriticalChance();
    import.playerHaveFraction = ProjectPrefsMaster::PlayerHaveFraction();
    import.playerSelectedWeapon = ProjectPrefsMaster::PlayerSelectedWeapon();
    import.playerTotalBattles = ProjectPrefsMaster::PlayerTotalBattles();
    import.playerWeaponsList = ProjectPrefsMaster::PlayerWeaponsList();
    import.playerCharacterMaxLevel = ProjectPrefsMaster::PlayerCharacterMaxLevel();
    import.playerCharacterSelectedLevel = ProjectPrefsMaster::PlayerCharacterSelectedLevel();
    import.playerDeadWithoutAds = ProjectPrefsMaster::PlayerDeadWithoutAds();
    import.playerWinsWithoutAds = ProjectPrefsMaster::PlayerWindWithoutAds();
    import.playerHaveOfferAtBattles = ProjectPrefsMaster::PlayerHaveOfferAtBattles();
    import.playerLevel = ProjectPrefsMaster::PlayerLevel();
    import.playerGrenadeMaxCount = ProjectPrefsMaster::PlayerGrenadeMaxCount();
    import.playerAidMaxCount = ProjectPrefsMaster::PlayerAidMaxCount();
    import.playerCoinMultiplier = ProjectPrefsMaster::PlayerCoinMultiplier();
    import.playerTalentsPoints = ProjectPrefsMaster::PlayerTalentsPoints();
    import.playerSoftCurrency = ProjectPrefsMaster::PlayerSoftCurrency();
    import.winStreakCount = ProjectPrefsMaster::WinStreakCount();
    import.playerLevelExperienceProgress =
        static_cast<int32_t>(ProjectPrefsMaster::PlayerLevelExperienceProgress() * 100.f);
    return import;
}

// Sends one import and applies the answer. The task itself carries no value, so success is
// reported through the shared flag, which is set last, after the token and the player have been
// applied. On an error or a missing payload nothing is stored and the flag stays as it was. Both
// parameters are taken by value so that the coroutine owns them across its suspension.
engine::Task<> ProfileProvider::ImportStep(Dto::ImportPlayerProfileDto import,
                                           std::shared_ptr<bool> created) {
    const Result<GetProfileResponseDto> result = co_await Repository().ImportPlayerProfile(import);
    if (result.Error.has_value() || !result.Data.has_value()) {
        co_return;
    }
    const GetProfileResponseDto& data = *result.Data;
    StoreToken(data.token);
    ProjectPrefsV2::Quests::SetIsHaveDailyReward(data.isHaveDailyReward);
    ProjectPrefsV2::Quests::SetDailyRewardLevel(data.dailyRewardLevel);
    if (data.player.has_value()) {
        UpdateProfile(*data.player);
    }
    *created = true;
}

engine::Task<bool> ProfileProvider::CreateProfile() {
    // The snapshot is taken once, outside the step, so however often the step runs it sends the
    // same progress and does not repeat the effects of the getters.
    const Dto::ImportPlayerProfileDto import = BuildImport();
    auto created = std::make_shared<bool>(false);
    // The step is a plain lambda around a member coroutine, kept in a named local: a coroutine lambda
    // with captures inside the co_await expression is destroyed twice by this compiler.
    std::function<engine::Task<>()> step = [this, import, created] { return ImportStep(import, created); };
    co_await BackendOperationWindow::ExecuteRemote(std::move(step));
    // Still false unless an import step ran to its end.
    co_return *created;
}

}  // namespace Script::Profile
