/*
 * Holds the game's single backend client and the steps a request is made of. Each endpoint names a
 * path, adds a request record where it has one, and hands both to Execute2 with the type of the
 * answer. The helpers cover the stages of a call: a Trace records what was asked and when, Send
 * adds the user's token, three functions turn kinds of failure into a ResultError, and End queues
 * the timing. The client, the timing queue and the report sender are shared with a background
 * worker, so construction and shutdown follow a fixed order. Options must be set before the first
 * use of Instance.
 */
#include "game/profile/BackendRepository.h"

#include <cxxabi.h>
#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/http/HttpRequestException.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/BackendSettings.h"
#include "game/profile/HeaderConstants.h"
#include "game/profile/ReportRedaction.h"

namespace Script::Profile {
namespace {

// A function-local static is built on first use, so code that runs during static initialisation
// can reach the slot as well.
std::unique_ptr<BackendRepository>& Slot() {
    static std::unique_ptr<BackendRepository> instance;
    return instance;
}

// The options are copied into an instance and stay here afterwards, so one built after Shutdown
// gets the same options unless they are set again.
BackendRepository::Options& NextOptions() {
    static BackendRepository::Options options;
    return options;
}

// An empty string counts as blank, because all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for the negative values a plain char can have.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// typeid on the reference gives the thrown object's dynamic type. The demangler allocates its
// answer with malloc, so it is copied into the string and then freed; freeing null after a failure
// does nothing. A std::runtime_error comes out of the mangled St13runtime_error as
// std::runtime_error.
std::string TypeNameOf(const std::exception& error) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(error).name();
    std::free(demangled);
    return name;
}

}  // namespace

BackendRepository& BackendRepository::Instance() {
    std::unique_ptr<BackendRepository>& instance = Slot();
    if (!instance) {
        instance = std::make_unique<BackendRepository>(NextOptions());
    }
    return *instance;
}

bool BackendRepository::HasInstance() {
    return Slot() != nullptr;
}

// Runs the destructor, which stops the worker and the report sender. References obtained from
// Instance before this are dangling, and the next Instance call builds a new repository.
void BackendRepository::Shutdown() {
    Slot().reset();
}

// Has no effect on an instance that already exists; it keeps the options it was built with.
void BackendRepository::SetOptionsForNextInstance(Options options) {
    NextOptions() = options;
}

BackendRepository::BackendRepository(Options options) : _serverUri(BackendSettings::ServerUri()) {
    queue = std::make_shared<LogTimeQueue>(options.timingCapacity);

    engine::http::HttpClientSettings settings;
    settings.baseAddress = _serverUri;
    settings.connectTimeout = BackendSettings::ConnectTimeout();
    settings.timeout = BackendSettings::RequestTimeout();
    settings.caFile = BackendSettings::CaFile();
    _httpClient = std::make_shared<engine::http::HttpClient>(settings);
    // The default header values are read once, here, so a later change to one of them needs a new
    // instance. The user's token is not among them, as Send reads it for each request.
    _httpClient->AddDefaultHeader(HeaderConstants::ApiKeyHeader, BackendSettings::ApiKey());
    _httpClient->AddDefaultHeader(HeaderConstants::ApiVersionHeader, BackendSettings::ApiVersion);
    _httpClient->AddDefaultHeader(HeaderConstants::DeviceIdHeader, Utils::ProjectPrefsV2::DeviceId());
    _httpClient->AddDefaultHeader(HeaderConstants::GameVersionHeader, engine::Application::Version());

    _errorReports = std::make_shared<ErrorReportSender>(
        _httpClient, options.reportCapacity, options.reportRetryWait, options.reportRateLimitedWait);
    // The Core holds shared pointers, so whoever keeps a copy of it keeps the queue and the report
    // sender alive even after the repository is gone.
    _core = std::make_shared<Core>(Core{.queue = queue, .reports = _errorReports});
    // Built last because it is handed the queue and the client, which must both exist by now.
    BackgroundTask = std::make_unique<LogSenderWorker>(queue, _httpClient, options.workerWait);
}

BackendRepository::~BackendRepository() {
    // The worker first: it uses the client from its own thread.
    BackgroundTask->Stop();
    // Stopped explicitly, since another owner of the Core may still hold the sender and releasing
    // the member here would then not end it.
    _errorReports->Stop();
}

std::size_t BackendRepository::PendingErrorReports() const {
    return _errorReports->Pending();
}

// ---- the request routine ------------------------------------------------------------------------------

BackendRepository::Trace BackendRepository::Begin(const std::string& path,
                                                  const std::optional<std::string>& requestJson) {
    // The presence of a body decides the method, not its content: an empty string still gives
    // POST, and only a missing one gives GET. The steady clock is used because a change of the
    // system time does not move it.
    return Trace{.method = requestJson.has_value() ? "POST" : "GET",
                 .path = path,
                 .requestJson = requestJson.value_or(""),
                 .started = std::chrono::steady_clock::now()};
}

engine::Task<engine::http::HttpResponse> BackendRepository::Send(
    const Trace& trace, engine::http::HttpClient& client, const std::optional<std::string>& requestJson) {
    // Makes the same test as Begin, so the method in the trace agrees with the one sent as long as
    // both get the same requestJson.
    engine::http::HttpRequest request = requestJson.has_value()
                                            ? engine::http::HttpRequest::Post(trace.path, *requestJson)
                                            : engine::http::HttpRequest::Get(trace.path);
    // Read at every send, so a newly stored token goes out with the next request. With a blank
    // token the header is left out altogether.
    const std::string token = Utils::ProjectPrefsV2::ProfileToken();
    if (!IsBlank(token)) {
        request.WithHeader(HeaderConstants::UserTokenHeader, token);
    }
    // The client's task is returned as it is, without a coroutine here, so this function has
    // finished with its reference parameters before the caller awaits anything.
    return client.SendAsync(std::move(request));
}

// Code 0 is not negative, so the generic wrapper of BackendOperationWindow ends on this error
// instead of repeating the call. No report is added here, unlike in the two functions below. The
// user's text is Russian for "The operation could not be completed".
ResultError BackendRepository::StatusFailure(int status) {
    return ResultError(0,
                       fmt::format("httpClient.IsSuccessStatusCode = false. status code = {0}",
                                   engine::http::StatusCodeName(status)),
                       "Не удалось выполнить операцию");
}

// Reports the whole body but answers with the server's own code and messages. The code passes
// unchanged, so its sign decides whether the generic retry wrapper tries again.
ResultError BackendRepository::EnvelopeFailure(const Core& core, const Trace& trace, const std::string& body,
                                               const ErrorDto& error) {
    Report(core, trace, body);
    return ResultError(error.code, error.developerMsg, error.userMsg);
}

ResultError BackendRepository::Failure(const Core& core, const Trace& trace, std::exception_ptr error) {
    try {
        // Rethrowing lets the handlers sort the stored exception by type. The specific HTTP
        // handler stands before the general one, and the last one takes thrown objects that are
        // not standard exceptions.
        std::rethrow_exception(error);
    } catch (const engine::http::HttpRequestException& failure) {
        Report(core, trace, std::string(failure.what()) + failure.CauseMessage());
        // The failure's own code is kept, so it is the exception that settles whether the call
        // counts as retryable.
        return ResultError(failure.Code(), failure.Diagnostics(), failure.what());
    } catch (const std::exception& failure) {
        Report(core, trace, failure.what());
        // The code -1 marks the failure as one the generic wrapper repeats. For a
        // std::runtime_error "bad" during GET /api/auth the diagnostics read "std::runtime_error:
        // bad", then on a new line "  request: GET /api/auth", while the user's text is only
        // "bad".
        return ResultError(
            -1,
            TypeNameOf(failure) + ": " + failure.what() + "\n  request: " + trace.method + " " + trace.path,
            failure.what());
    } catch (...) {
        Report(core, trace, "unknown error");
        return ResultError(-1, "unknown error\n  request: " + trace.method + " " + trace.path,
                           "unknown error");
    }
}

void BackendRepository::End(const Core& core, const Trace& trace) {
    // The cast drops fractions of a millisecond, so 12.9 ms is recorded as 12.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - trace.started);
    // The wall clock gives the moment the request ended, not when it began; the duration comes
    // from the steady clock and must not be mixed with it.
    core.queue->Enqueue(LogTimeRequestItem{.method = trace.method,
                                           .path = trace.path,
                                           .time = std::chrono::system_clock::now(),
                                           .duration = static_cast<int32_t>(elapsed.count())});
}

void BackendRepository::Report(const Core& core, const Trace& trace, const std::string& json) {
    // Both texts go through Redact before the report is handed over, so a new text field should
    // take the same route. Each call makes a fresh id, and two reports of one failure therefore
    // differ.
    LogRequest report{.method = trace.method,
                      .uri = trace.path,
                      .requestJson = ReportRedaction::Redact(trace.requestJson),
                      .errorMessage = ReportRedaction::Redact(json),
                      .id = engine::NewGuid()};
    // The token is read at the time of the failure and passed beside the report, not inside it.
    core.reports->Add(std::move(report), Utils::ProjectPrefsV2::ProfileToken());
}

void BackendRepository::SendLogToServer(const std::string& method, const std::string& path,
                                        const std::string& requestJson, const std::string& json) {
    // The start time is left at its zero value because Report does not read it. Such a trace must
    // not reach End, which would take the time since the clock's epoch as the duration.
    Report(*_core, Trace{.method = method, .path = path, .requestJson = requestJson, .started = {}}, json);
}

// ---- the endpoints ------------------------------------------------------------------------------------

engine::Task<Result<GetProfileResponseDto>> BackendRepository::GetAuthProfile() {
    return Execute2<GetProfileResponseDto>("/api/auth");
}

engine::Task<Result<GetProfileResponseDto>> BackendRepository::ImportPlayerProfile(
    const Dto::ImportPlayerProfileDto& import) {
    return Execute2<GetProfileResponseDto>("/api/auth/import", import);
}

engine::Task<Result<GetProfileResponseDto>> BackendRepository::SetTutorialComplete() {
    // The empty record stands for a request with nothing to say; a body that is present, however
    // small, is what makes Begin choose POST.
    return Execute2<GetProfileResponseDto>("/api/auth/tutorial-complete", EmptyRequestDto{});
}

engine::Task<Result<GetProfileResponseDto>> BackendRepository::ChangeNickName(
    const ChangePlayerNameRequestDto& request) {
    return Execute2<GetProfileResponseDto>("/api/auth/change-name", request);
}

engine::Task<Result<GetProfileResponseDto>> BackendRepository::ChangeCrown(
    const ChangePlayerCrownRequestDto& request) {
    return Execute2<GetProfileResponseDto>("/api/auth/change-crown", request);
}

engine::Task<Result<GetProfileResponseDto>> BackendRepository::AddFbLogin(
    const Dto::AddFbLoginRequestDto& request) {
    return Execute2<GetProfileResponseDto>("/api/auth/facebook", request);
}

engine::Task<Result<Dto::StartFightResponseDto>> BackendRepository::StartFight(
    const Dto::StartFightRequestDto& request) {
    return Execute2<Dto::StartFightResponseDto>("/api/fight/start", request);
}

engine::Task<Result<Dto::EndFightResponse>> BackendRepository::EndFight(
    const Dto::EndFightRequestDto& request) {
    return Execute2<Dto::EndFightResponse>("/api/fight/end", request);
}

engine::Task<Result<Dto::EndFightBonusResponse>> BackendRepository::EndFightBonus(
    const Dto::EndFightBonusRequestDto& request) {
    return Execute2<Dto::EndFightBonusResponse>("/api/fight/bonus", request);
}

engine::Task<Result<GetProfileResponseDto>> BackendRepository::SelectFraction(
    const Dto::SelectFractionRequestDto1& request) {
    return Execute2<GetProfileResponseDto>("/api/character/select", request);
}

// Takes the same request type as SelectFraction but goes to the create path, so the compiler does
// not notice if the two are swapped.
engine::Task<Result<GetProfileResponseDto>> BackendRepository::SelectFraction1(
    const Dto::SelectFractionRequestDto1& request) {
    return Execute2<GetProfileResponseDto>("/api/character/create", request);
}

// Answers with a whole profile, whereas InApPurchasePrepare has a response type of its own.
engine::Task<Result<GetProfileResponseDto>> BackendRepository::InApPurchaseSuccess(
    const Dto::InApPurchaseSuccessRequestDto& request) {
    return Execute2<GetProfileResponseDto>("/api/in-ap-purchase/apply", request);
}

engine::Task<Result<Dto::InApPurchasePrepareResponseDto>> BackendRepository::InApPurchasePrepare(
    const Dto::InApPurchasePrepareRequestDto& request) {
    return Execute2<Dto::InApPurchasePrepareResponseDto>("/api/in-ap-purchase/prepare", request);
}

engine::Task<Result<BuyCharacterWeaponResponse>> BackendRepository::BuyCharacterWeapon(
    const BuyCharacterWeaponRequest& request) {
    return Execute2<BuyCharacterWeaponResponse>("/api/character/weapon/buy", request);
}

engine::Task<Result<BuyCharacterEquipmentResponse>> BackendRepository::BuyEquipment(
    const BuyCharacterEquipmentRequest& request) {
    return Execute2<BuyCharacterEquipmentResponse>("/api/character/equipment/buy", request);
}

engine::Task<Result<BuyCharacterSoldierResponse>> BackendRepository::BuyCharacterSoldier(
    const BuyCharacterSoldierRequest& request) {
    return Execute2<BuyCharacterSoldierResponse>("/api/character/soldier/buy", request);
}

engine::Task<Result<ChangeCharacterSoldierResponse>> BackendRepository::ChangeCharacterSoldier(
    const ChangeCharacterSoldierRequest& request) {
    return Execute2<ChangeCharacterSoldierResponse>("/api/character/soldier/change", request);
}

engine::Task<Result<BuySoldierSkinResponse>> BackendRepository::BuySoldierSkin(
    const BuySoldierSkinRequest& request) {
    return Execute2<BuySoldierSkinResponse>("/api/character/soldier-skin/buy", request);
}

engine::Task<Result<BuyCharacterLevelResponse>> BackendRepository::BuyCharacterLevel(
    const BuyCharacterLevelRequest& request) {
    return Execute2<BuyCharacterLevelResponse>("/api/character/level/buy", request);
}

// Answers with the whole profile, unlike the weapon, equipment, soldier, skin and level purchases
// above, which have their own response types.
engine::Task<Result<GetProfileResponseDto>> BackendRepository::BuyCharacterTalent(
    const BuyCharacterTalentRequest& request) {
    return Execute2<GetProfileResponseDto>("/api/character/talents/buy", request);
}

// The path says skills although the method and its request say talent; the path is what the server
// sees.
engine::Task<Result<GetProfileResponseDto>> BackendRepository::ClearCharacterTalent(
    const ClearCharacterTalentRequest& request) {
    return Execute2<GetProfileResponseDto>("/api/character/skills/reset", request);
}

engine::Task<Result<VersionResponse>> BackendRepository::GetActualVersions(const VersionRequest& request) {
    return Execute2<VersionResponse>("/api/version", request);
}

// The expected payload is a bare string, not a record with a Fields list.
engine::Task<Result<std::string>> BackendRepository::GetApiVersion() {
    return Execute2<std::string>("/api/version/api");
}

engine::Task<Result<VersionSettingsResponse>> BackendRepository::LoadStaticData() {
    return Execute2<VersionSettingsResponse>("/api/version/settings", EmptyRequestDto{});
}

engine::Task<Result<LeaderBoardResponse>> BackendRepository::GetLeaderBoard() {
    return Execute2<LeaderBoardResponse>("/api/leaderboard");
}

engine::Task<Result<ApplyLeaderBoardResponse>> BackendRepository::ApplyLeaderBoard() {
    return Execute2<ApplyLeaderBoardResponse>("/api/leaderboard/reward", EmptyRequestDto{});
}

engine::Task<Result<DailyQuestsResponse>> BackendRepository::GetDailyQuests(
    std::optional<bool> tryChangeDay) {
    std::string path = "/api/quests/daily";
    // Three cases are kept apart: no value leaves the path as /api/quests/daily, true appends
    // ?tryChangeDay=True and false appends ?tryChangeDay=False. Leaving the parameter out is thus
    // not the same as sending False.
    if (tryChangeDay.has_value()) {
        path += std::string("?tryChangeDay=") + (*tryChangeDay ? "True" : "False");
    }
    return Execute2<DailyQuestsResponse>(std::move(path));
}

engine::Task<Result<DailyQuestsResponse>> BackendRepository::PickUpDailyQuest(
    const PickUpDailyQuestRequest& request) {
    return Execute2<DailyQuestsResponse>("/api/quests/daily/pick-up", request);
}

engine::Task<Result<GetProfileResponseDto>> BackendRepository::ApplyDailyReward() {
    return Execute2<GetProfileResponseDto>("/api/quests/daily/apply-reward", EmptyRequestDto{});
}

engine::Task<Result<RateUsResponse>> BackendRepository::RateUs(const Dto::RateUsRequestDto& request) {
    return Execute2<RateUsResponse>("/api/in-ap-purchase/rate-us", request);
}

// Shares the in-ap-purchase path prefix with RateUs and the purchase calls, though its answer is a
// type of its own.
engine::Task<Result<ShowAdSuccessResponse>> BackendRepository::ShowAdSuccess(
    const Dto::ShowAdSuccessRequestDto& request) {
    return Execute2<ShowAdSuccessResponse>("/api/in-ap-purchase/show-ad", request);
}

}  // namespace Script::Profile
