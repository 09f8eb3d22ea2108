#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/http/HttpClient.h"
#include "game/profile/ErrorReportSender.h"
#include "game/profile/LogSenderWorker.h"
#include "game/profile/LogTimeQueue.h"
#include "game/profile/Result.h"
#include "game/profile/records/RecordJson.h"
#include "game/profile/records/ResponseEnvelope.h"
#include "game/profile/records/WireRecords.h"

namespace Script::Profile {

// The waits and caps of the backend client's two reporting channels.
struct BackendRepositoryOptions {
    std::chrono::milliseconds workerWait = LogSenderWorker::DefaultWait;
    std::size_t timingCapacity = LogTimeQueue::DefaultCapacity;
    std::size_t reportCapacity = ErrorReportSender::DefaultCapacity;
    std::chrono::milliseconds reportRetryWait = ErrorReportSender::DefaultRetryWait;
    std::chrono::milliseconds reportRateLimitedWait = ErrorReportSender::DefaultRateLimitedWait;
};

// The program's one client of the game backend. Every endpoint method is a thin call of the request
// routine Execute2, which sends one request (POST with the record's JSON, or GET without one), turns
// every outcome into a Result and never fails with an exception:
// - a complete envelope with `success` true: the payload;
// - `success` false: the envelope's error as it was sent (and an error report);
// - an HTTP status outside 2xx: code 0, the body unread, no error report;
// - no complete answer, or an answer that is no envelope of the expected payload: a negative code
//   (minus the socket error number, else -1), and an error report.
// Every call also leaves one timing entry for the timing log.
//
// The endpoint methods and Execute2 run on the main thread. The timing-log worker runs on a thread of
// its own; it and the error reports share the repository's HTTP client.
class BackendRepository {
  public:
    using LogTimeRequestItem = Profile::LogTimeRequestItem;
    using LogTimeRequest = Profile::LogTimeRequest;

    using Options = BackendRepositoryOptions;

    // The one repository, made at its first use from the backend settings (BackendSettings).
    static BackendRepository& Instance();
    static bool HasInstance();
    // Ends the repository in order: the timing worker is stopped and joined, the error reports stop,
    // requests still in flight are dropped, the client goes. Call it before the process's statics go
    // (the game's main does); the next Instance() makes a new repository.
    static void Shutdown();
    // What the next repository made by Instance() is made with (tests shorten the waits).
    static void SetOptionsForNextInstance(Options options);

    explicit BackendRepository(Options options = {});
    ~BackendRepository();
    BackendRepository(const BackendRepository&) = delete;
    BackendRepository& operator=(const BackendRepository&) = delete;

    // "/api/auth" and the profile.
    engine::Task<Result<GetProfileResponseDto>> GetAuthProfile();
    engine::Task<Result<GetProfileResponseDto>> ImportPlayerProfile(
        const Dto::ImportPlayerProfileDto& import);
    engine::Task<Result<GetProfileResponseDto>> SetTutorialComplete();
    engine::Task<Result<GetProfileResponseDto>> ChangeNickName(const ChangePlayerNameRequestDto& request);
    engine::Task<Result<GetProfileResponseDto>> ChangeCrown(const ChangePlayerCrownRequestDto& request);
    engine::Task<Result<GetProfileResponseDto>> AddFbLogin(const Dto::AddFbLoginRequestDto& request);

    // Fights.
    engine::Task<Result<Dto::StartFightResponseDto>> StartFight(const Dto::StartFightRequestDto& request);
    engine::Task<Result<Dto::EndFightResponse>> EndFight(const Dto::EndFightRequestDto& request);
    engine::Task<Result<Dto::EndFightBonusResponse>> EndFightBonus(
        const Dto::EndFightBonusRequestDto& request);

    // Characters and purchases.
    engine::Task<Result<GetProfileResponseDto>> SelectFraction(const Dto::SelectFractionRequestDto1& request);
    engine::Task<Result<GetProfileResponseDto>> SelectFraction1(
        const Dto::SelectFractionRequestDto1& request);
    engine::Task<Result<GetProfileResponseDto>> InApPurchaseSuccess(
        const Dto::InApPurchaseSuccessRequestDto& request);
    engine::Task<Result<Dto::InApPurchasePrepareResponseDto>> InApPurchasePrepare(
        const Dto::InApPurchasePrepareRequestDto& request);
    engine::Task<Result<BuyCharacterWeaponResponse>> BuyCharacterWeapon(
        const BuyCharacterWeaponRequest& request);
    engine::Task<Result<BuyCharacterEquipmentResponse>> BuyEquipment(
        const BuyCharacterEquipmentRequest& request);
    engine::Task<Result<BuyCharacterSoldierResponse>> BuyCharacterSoldier(
        const BuyCharacterSoldierRequest& request);
    engine::Task<Result<ChangeCharacterSoldierResponse>> ChangeCharacterSoldier(
        const ChangeCharacterSoldierRequest& request);
    engine::Task<Result<BuySoldierSkinResponse>> BuySoldierSkin(const BuySoldierSkinRequest& request);
    engine::Task<Result<BuyCharacterLevelResponse>> BuyCharacterLevel(
        const BuyCharacterLevelRequest& request);
    engine::Task<Result<GetProfileResponseDto>> BuyCharacterTalent(const BuyCharacterTalentRequest& request);
    engine::Task<Result<GetProfileResponseDto>> ClearCharacterTalent(
        const ClearCharacterTalentRequest& request);

    // Versions and settings.
    engine::Task<Result<VersionResponse>> GetActualVersions(const VersionRequest& request);
    engine::Task<Result<std::string>> GetApiVersion();
    engine::Task<Result<VersionSettingsResponse>> LoadStaticData();

    // Leaderboards and daily quests.
    engine::Task<Result<LeaderBoardResponse>> GetLeaderBoard();
    engine::Task<Result<ApplyLeaderBoardResponse>> ApplyLeaderBoard();
    // Without a value the path has no query; with one it ends in "?tryChangeDay=True" or "=False".
    engine::Task<Result<DailyQuestsResponse>> GetDailyQuests(std::optional<bool> tryChangeDay = std::nullopt);
    engine::Task<Result<DailyQuestsResponse>> PickUpDailyQuest(const PickUpDailyQuestRequest& request);
    engine::Task<Result<GetProfileResponseDto>> ApplyDailyReward();

    // Rewards.
    engine::Task<Result<RateUsResponse>> RateUs(const Dto::RateUsRequestDto& request);
    engine::Task<Result<ShowAdSuccessResponse>> ShowAdSuccess(const Dto::ShowAdSuccessRequestDto& request);

    // Starts the error report of a failed request and returns at once: `json` is the answer's body for a
    // server-reported error, the failure's message and its cause's for one that did not complete.
    // Both texts are redacted before the report leaves; the user token is read now.
    void SendLogToServer(const std::string& method, const std::string& path, const std::string& requestJson,
                         const std::string& json);

    const std::string& ServerUri() const { return _serverUri; }
    LogTimeQueue& Queue() { return *queue; }
    std::size_t PendingErrorReports() const;
    engine::http::HttpClient& HttpClient() { return *_httpClient; }

  private:
    // What a request in flight holds on to: the repository may go while it waits for its answer.
    struct Core {
        std::shared_ptr<LogTimeQueue> queue;
        std::shared_ptr<ErrorReportSender> reports;
    };

    template <class T, class Request>
    engine::Task<Result<T>> Execute2(std::string path, const Request& requestObj) {
        return Execute2<T>(std::move(path), std::optional<std::string>(RecordJson::ToText(requestObj)));
    }
    template <class T>
    engine::Task<Result<T>> Execute2(std::string path,
                                     std::optional<std::string> requestJson = std::nullopt) {
        return Execute2Core<T>(_core, *_httpClient, std::move(path), std::move(requestJson));
    }

    // The request routine. Static, holding the shared part only: a request still waiting when the
    // repository shuts down is dropped with the client, and one answered meanwhile finds its queue. The
    // client is used before the first suspension only.
    template <class T>
    static engine::Task<Result<T>> Execute2Core(std::shared_ptr<Core> core, engine::http::HttpClient& client,
                                                std::string path, std::optional<std::string> requestJson);

    // The parts of the routine that do not depend on the payload type.
    struct Trace {
        std::string method;
        std::string path;
        std::string requestJson;
        std::chrono::steady_clock::time_point started;
    };
    static Trace Begin(const std::string& path, const std::optional<std::string>& requestJson);
    static engine::Task<engine::http::HttpResponse> Send(const Trace& trace, engine::http::HttpClient& client,
                                                         const std::optional<std::string>& requestJson);
    static ResultError StatusFailure(int status);
    static ResultError EnvelopeFailure(const Core& core, const Trace& trace, const std::string& body,
                                       const ErrorDto& error);
    static ResultError Failure(const Core& core, const Trace& trace, std::exception_ptr error);
    static void End(const Core& core, const Trace& trace);
    static void Report(const Core& core, const Trace& trace, const std::string& json);

    std::string _serverUri;
    std::shared_ptr<LogTimeQueue> queue;
    std::shared_ptr<engine::http::HttpClient> _httpClient;
    std::shared_ptr<ErrorReportSender> _errorReports;
    std::shared_ptr<Core> _core;
    // The timing-log worker, started by the constructor and never awaited; stopped by Shutdown.
    std::unique_ptr<LogSenderWorker> BackgroundTask;
};

template <class T>
engine::Task<Result<T>> BackendRepository::Execute2Core(std::shared_ptr<Core> core,
                                                        engine::http::HttpClient& client, std::string path,
                                                        std::optional<std::string> requestJson) {
    const Trace trace = Begin(path, requestJson);
    Result<T> result;
    try {
        engine::Task<engine::http::HttpResponse> sending = Send(trace, client, requestJson);
        const engine::http::HttpResponse response = co_await sending;
        if (!response.IsSuccessStatusCode()) {
            result.Error = StatusFailure(response.status);
        } else {
            const ResponseEnvelope envelope = RecordJson::FromText<ResponseEnvelope>(response.body);
            if (envelope.success) {
                result.Data = envelope.DataAs<T>();
            } else if (envelope.error.has_value()) {
                result.Error = EnvelopeFailure(*core, trace, response.body, *envelope.error);
            } else {
                throw RecordFormatError("error", "a failed envelope without its error");
            }
        }
    } catch (...) {
        result.Data.reset();
        result.Error = Failure(*core, trace, std::current_exception());
    }
    End(*core, trace);
    co_return result;
}

}  // namespace Script::Profile
