/*
 * Turns a request into one JSON answer, either on the calling thread or through a callback. A
 * request is matched to a route, passes Check, is decoded and bound to its rule by Prepare, has
 * the rule run, and gets its text from Answer. Each stage can end the request early with a
 * refusal. Reads run on the calling thread, while writes go through the shared write queue and are
 * answered once their group's outcome is known. Refuse and HttpError decide whether an error shows
 * as an HTTP status or only inside the envelope.
 */
#include "backend/http/ApiService.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "backend/BackendLog.h"
#include "backend/http/Envelope.h"
#include "backend/rules/Tokens.h"
#include "backend/storage/Storage.h"

namespace backend::http {

using rules::ApiError;
namespace ErrorCode = rules::ErrorCode;
using rules::Fail;

namespace {

// The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
// buffers. For equal sizes, the time taken does not depend on where the first difference lies.
bool SameKey(std::string_view given, std::string_view expected) {
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

ApiAnswer HttpError(int status, const ApiError& error) {
    return ApiAnswer{status, Envelope::Failure(error)};
}

}  // namespace

// The batch size is read from _settings, because the settings parameter has already been moved
// from by then. A configured batch of 0 becomes 1.
ApiService::ApiService(ApiSettings settings, rules::GameRules& rules, storage::Storage& storage)
    : _settings(std::move(settings)),
      _rules(rules),
      _routes(ApiRoutes::Make(rules)),
      _writes(storage, std::max<std::size_t>(1, _settings.writeBatch)) {
    for (std::size_t index = 0; index < _routes.size(); ++index) {
        _byPath.emplace(_routes[index].path, index);
    }
}

// The pointer aims into _routes, which is not changed after construction, so a pending write can
// keep a reference to its route for as long as this service lives.
const Route* ApiService::Find(std::string_view path) const {
    const auto found = _byPath.find(path);
    return found != _byPath.end() ? &_routes[found->second] : nullptr;
}

ApiAnswer ApiService::Handle(const ApiRequest& request) const {
    const Route* route = Find(request.path);
    if (route == nullptr || route->method != request.method) {
        return HandleUnmatched(request);
    }
    return HandleRoute(*route, request);
}

ApiAnswer ApiService::HandleUnmatched(const ApiRequest& request) const {
    const Route* route = Find(request.path);
    if (route == nullptr) {
        return HttpError(404, Fail(ErrorCode::NotFound, "no such path", "Not found"));
    }
    // With the wrong method, a log path answers HTTP 405, while a game path answers HTTP 200 with
    // the error in the envelope.
    return Refuse(
        *route,
        Fail(ErrorCode::MethodNotAllowed, fmt::format("{} takes {} only", route->path, route->method)), 405);
}

ApiAnswer ApiService::HandleOversize(const ApiRequest& request) const {
    const ApiError error =
        Fail(ErrorCode::PayloadTooLarge, fmt::format("the body is over {} bytes", _settings.maxBodyBytes),
             "Request too large");
    const Route* route = Find(request.path);
    return route != nullptr ? Refuse(*route, error, 413) : HttpError(413, error);
}

// logStatus matters for log routes only; for a game route it is dropped and the client learns the
// reason from the error's code.
ApiAnswer ApiService::Refuse(const Route& route, const ApiError& error, int logStatus) const {
    return route.isLog ? HttpError(logStatus, error) : ApiAnswer{200, Envelope::Failure(error)};
}

ApiAnswer ApiService::HandleRoute(const Route& route, const ApiRequest& request) const {
    nlohmann::json body;
    bool writes = false;
    if (auto refused = Check(route, request, body, writes)) {
        return std::move(*refused);
    }
    PreparedRule prepared;
    ApiAnswer refused;
    if (!Prepare(route, request, body, prepared, refused)) {
        return refused;
    }
    if (!writes) {
        prepared.rule();
        return Answer(route, prepared);
    }
    try {
        // The rule keeps its own exception for Answer, so what the catch below sees comes from the
        // queue or the commit. Answer must wait until Run returns, or a success could be reported
        // for a write that was then rolled back.
        _writes.Run([&] {
            prepared.rule();
            return true;
        });
    } catch (...) {
        return Refusal(route, std::current_exception());  // the group was not committed
    }
    return Answer(route, prepared);
}

void ApiService::HandleRouteAsync(const Route& route, ApiRequest request,
                                  std::function<void(AnswerMaker answer)> answer) const {
    // Wraps a finished answer as a maker. The maker moves the answer out, so it yields it once
    // only.
    const auto ready = [](ApiAnswer made) {
        return [made = std::move(made)]() mutable { return std::move(made); };
    };
    nlohmann::json body;
    bool writes = false;
    if (auto refused = Check(route, request, body, writes)) {
        answer(ready(std::move(*refused)));
        return;
    }
    PreparedRule prepared;
    ApiAnswer refused;
    if (!Prepare(route, request, body, prepared, refused)) {
        answer(ready(std::move(refused)));
        return;
    }
    if (!writes) {
        prepared.rule();
        answer(ready(Answer(route, prepared)));
        return;
    }
    // Only the rule runs inside the writer's group; the answer is written by whoever calls the maker,
    // after the commit.
    auto rule = std::move(prepared.rule);
    // The rule was moved to a local first because the order in which arguments are evaluated is
    // unspecified, and this capture moves the rest of prepared. The request and body are gone when
    // the callback runs, so the prepared functions must own whatever they use from them.
    _writes.Post(std::move(rule), [this, &route, prepared = std::move(prepared), answer = std::move(answer),
                                   ready](bool committed) {
        if (committed) {
            answer([this, &route, prepared] { return Answer(route, prepared); });
            return;
        }
        BackendLog::Error("{} failed: the write group could not be committed", route.path);
        answer(
            ready(Refuse(route, Fail(ErrorCode::Internal, "internal error", "Please try again later"), 500)));
    });
}

std::optional<ApiAnswer> ApiService::Check(const Route& route, const ApiRequest& request,
                                           nlohmann::json& body, bool& writes) const {
    // This check and the next use HttpError, so even game paths answer them with a real HTTP
    // status.
    if (!SameKey(request.apiKey, _settings.apiKey)) {
        return HttpError(401, Fail(ErrorCode::BadToken, "missing or wrong X-ApiKey", "Not allowed"));
    }
    if (!rules::VersionRules::IsKnownApiVersion(request.appVersion)) {
        return HttpError(400, Fail(ErrorCode::BadRequest, "unknown X-AppVersion", "Please update the game"));
    }
    if (request.body.size() > _settings.maxBodyBytes) {
        return HandleOversize(request);
    }

    // A GET hands its handler an empty object rather than a JSON null. For a POST, parsing reports
    // failure as a discarded value instead of throwing, so an empty body is refused here too.
    body = nlohmann::json::object();
    if (route.method == "POST") {
        body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_discarded()) {
            return Refuse(route, Fail(ErrorCode::BadRequest, "the body is not JSON", "Bad request"), 400);
        }
    }

    if (route.access == Access::Load && request.userToken.empty()) {
        // Checked after the version: a refused version must reach the store page, not the import.
        if (route.checksGameVersion && !_rules.versions.IsAcceptedGameVersion(request.gameVersion)) {
            return Refuse(route,
                          Fail(ErrorCode::VersionRefused, "this application version is refused",
                               "Please update the game"),
                          400);
        }
        return Refuse(route, Fail(ErrorCode::NotFound, "no profile for this token", "Profile not found"),
                      404);
    }
    // Only a missing token is caught here; whether a given one is valid is left to the rule. As
    // this comes before the version check, a request failing both is told to sign in again.
    if (route.access == Access::Required && request.userToken.empty()) {
        return Refuse(route, Fail(ErrorCode::BadToken, "X-UserToken is required", "Please sign in again"),
                      401);
    }
    if (route.checksGameVersion && !_rules.versions.IsAcceptedGameVersion(request.gameVersion)) {
        return Refuse(
            route,
            Fail(ErrorCode::VersionRefused, "this application version is refused", "Please update the game"),
            400);
    }

    try {
        writes = route.Writes(request);
    } catch (const Script::Profile::RecordFormatError& error) {
        return Refuse(route, Fail(ErrorCode::BadRequest, error.what(), "Bad request"), 400);
    }
    return std::nullopt;
}

bool ApiService::Prepare(const Route& route, const ApiRequest& request, const nlohmann::json& body,
                         PreparedRule& prepared, ApiAnswer& refused) const {
    rules::Credentials credentials;
    // A token sent to a route with no access requirement is ignored, so its rule sees an anonymous
    // caller.
    credentials.token = route.access == Access::None ? std::string() : request.userToken;
    credentials.deviceId = request.deviceId;
    credentials.remoteAddress = request.remoteAddress;
    // The hash is filled in only for a token of the right length and alphabet; otherwise tokenHash
    // keeps its default and the rule still runs.
    if (rules::Tokens::IsHex(credentials.token, rules::Tokens::TokenLength)) {
        credentials.tokenHash = rules::Tokens::Hash(credentials.token);
    }
    try {
        prepared = route.handler(std::move(credentials), body, request);
        return true;
    } catch (...) {
        refused = Refusal(route, std::current_exception());
        return false;
    }
}

ApiAnswer ApiService::Answer(const Route& route, const PreparedRule& prepared) const {
    try {
        const auto outcome = prepared.answer();
        if (!outcome.Ok()) {
            const int32_t code = outcome.Error().code;
            // A refusal returned by the rule, as opposed to an exception, gives a log path 429
            // when rate limited and 400 for anything else.
            return Refuse(route, outcome.Error(), code == ErrorCode::RateLimited ? 429 : 400);
        }
        return ApiAnswer{200, Envelope::Success(outcome.Value())};
    } catch (...) {
        return Refusal(route, std::current_exception());
    }
}

// Rethrows to sort the exception by type. The first matching clause wins, so the general
// std::exception clause must stay below the specific ones. Constraint and unexpected errors are
// logged in detail, but the client gets only a general message.
ApiAnswer ApiService::Refusal(const Route& route, std::exception_ptr error) const {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const Script::Profile::RecordFormatError& error) {
        return Refuse(route, Fail(ErrorCode::BadRequest, error.what(), "Bad request"), 400);
    } catch (const storage::ConstraintError& error) {
        BackendLog::Warning("{} refused by a constraint: {}", route.path, error.what());
        return Refuse(route, Fail(ErrorCode::Conflict, "the request conflicts with stored data"), 409);
    } catch (const std::exception& error) {
        BackendLog::Error("{} failed: {}", route.path, error.what());
        return Refuse(route, Fail(ErrorCode::Internal, "internal error", "Please try again later"), 500);
    } catch (...) {
        BackendLog::Error("{} failed: an unknown exception", route.path);
        return Refuse(route, Fail(ErrorCode::Internal, "internal error", "Please try again later"), 500);
    }
}

}  // namespace backend::http
