#include "backend/http/ApiService.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "backend/BackendLog.h"
#include "backend/http/Envelope.h"
#include "backend/storage/Storage.h"

namespace backend::http {

using rules::ApiError;
namespace ErrorCode = rules::ErrorCode;
using rules::Fail;

namespace {

bool SameKey(std::string_view given, std::string_view expected) {
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

ApiAnswer HttpError(int status, const ApiError& error) {
    return ApiAnswer{status, Envelope::Failure(error)};
}

}  // namespace

ApiService::ApiService(ApiSettings settings, rules::GameRules& rules, storage::Storage& storage)
    : _settings(std::move(settings)),
      _rules(rules),
      _routes(ApiRoutes::Make(rules)),
      _writes(storage, std::max<std::size_t>(1, _settings.writeBatch)),
      _inline([](const std::function<void()>& rule) { rule(); }),
      _asWriter([this](const std::function<void()>& rule) {
          _writes.Run([&] {
              rule();
              return true;
          });
      }) {
    for (std::size_t index = 0; index < _routes.size(); ++index) {
        _byPath.emplace(_routes[index].path, index);
    }
}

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

ApiAnswer ApiService::Refuse(const Route& route, const ApiError& error, int logStatus) const {
    return route.isLog ? HttpError(logStatus, error) : ApiAnswer{200, Envelope::Failure(error)};
}

ApiAnswer ApiService::HandleRoute(const Route& route, const ApiRequest& request) const {
    nlohmann::json body;
    bool writes = false;
    if (auto refused = Check(route, request, body, writes)) {
        return std::move(*refused);
    }
    return RunRule(route, request, body, writes ? _asWriter : _inline);
}

void ApiService::HandleRouteAsync(const Route& route, ApiRequest request,
                                  std::function<void(ApiAnswer answer)> answer) const {
    nlohmann::json body;
    bool writes = false;
    if (auto refused = Check(route, request, body, writes)) {
        answer(std::move(*refused));
        return;
    }
    if (!writes) {
        answer(RunRule(route, request, body, _inline));
        return;
    }
    // The rule runs inside the writer's group, so it runs inline there; its answer waits for the commit.
    auto outcome = std::make_shared<ApiAnswer>();
    _writes.Post(
        [this, &route, request = std::move(request), body = std::move(body), outcome] {
            try {
                *outcome = RunRule(route, request, body, _inline);
            } catch (...) {
                // Nothing may leave the writer's work; RunRule maps every std::exception itself.
                *outcome =
                    Refuse(route, Fail(ErrorCode::Internal, "internal error", "Please try again later"), 500);
            }
        },
        [this, &route, outcome, answer = std::move(answer)](bool committed) {
            if (committed) {
                answer(std::move(*outcome));
                return;
            }
            BackendLog::Error("{} failed: the write group could not be committed", route.path);
            answer(Refuse(route, Fail(ErrorCode::Internal, "internal error", "Please try again later"), 500));
        });
}

std::optional<ApiAnswer> ApiService::Check(const Route& route, const ApiRequest& request,
                                           nlohmann::json& body, bool& writes) const {
    if (!SameKey(request.apiKey, _settings.apiKey)) {
        return HttpError(401, Fail(ErrorCode::BadToken, "missing or wrong X-ApiKey", "Not allowed"));
    }
    if (!rules::VersionRules::IsKnownApiVersion(request.appVersion)) {
        return HttpError(400, Fail(ErrorCode::BadRequest, "unknown X-AppVersion", "Please update the game"));
    }
    if (request.body.size() > _settings.maxBodyBytes) {
        return HandleOversize(request);
    }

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

ApiAnswer ApiService::RunRule(const Route& route, const ApiRequest& request, const nlohmann::json& body,
                              const RuleRunner& run) const {
    const rules::Credentials credentials{route.access == Access::None ? std::string() : request.userToken,
                                         request.deviceId, request.remoteAddress};
    try {
        const auto outcome = route.handler(credentials, body, request, run);
        if (!outcome.Ok()) {
            const int32_t code = outcome.Error().code;
            return Refuse(route, outcome.Error(), code == ErrorCode::RateLimited ? 429 : 400);
        }
        return ApiAnswer{200, Envelope::Success(outcome.Value())};
    } catch (const Script::Profile::RecordFormatError& error) {
        return Refuse(route, Fail(ErrorCode::BadRequest, error.what(), "Bad request"), 400);
    } catch (const storage::ConstraintError& error) {
        BackendLog::Warning("{} refused by a constraint: {}", route.path, error.what());
        return Refuse(route, Fail(ErrorCode::Conflict, "the request conflicts with stored data"), 409);
    } catch (const std::exception& error) {
        BackendLog::Error("{} failed: {}", route.path, error.what());
        return Refuse(route, Fail(ErrorCode::Internal, "internal error", "Please try again later"), 500);
    }
}

}  // namespace backend::http
