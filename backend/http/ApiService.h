#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backend/http/ApiRequest.h"
#include "backend/http/ApiRoutes.h"
#include "backend/http/WriteQueue.h"
#include "backend/rules/GameRules.h"

namespace backend::http {

struct ApiSettings {
    std::string apiKey{};
    std::size_t maxBodyBytes = 64 * 1024;
    // The most write rules committed together (WriteQueue); 1: one transaction per request.
    std::size_t writeBatch = 32;
};

// The request pipeline, in the order a request meets it:
//  1. the path must be one of the 33, else HTTP 404; the method must be the path's, else code 405;
//  2. "X-ApiKey" must equal the configured key (compared in constant time), else HTTP 401 — a gate for
//     clients, not a credential;
//  3. "X-AppVersion" must be an API version this server speaks, else HTTP 400;
//  4. a body over the size limit is code 413, a body that is not JSON or not the path's record code 400;
//  5. profile paths need a token (code 401; on "/api/auth" code 404) and an accepted "X-GameVersion"
//     (code 909);
//  6. the rule runs in its own transaction; the rules that write run on the writer thread.
// On the game's paths every code travels in the envelope inside HTTP 200 (any other status would stop the
// client or make it retry for ever); the two log paths answer the matching HTTP status instead. A failed
// request changes nothing. Exceptions never leave: an unexpected one is code 500.
class ApiService {
  public:
    ApiService(ApiSettings settings, rules::GameRules& rules, storage::Storage& storage);

    const std::vector<Route>& Routes() const { return _routes; }
    const Route* Find(std::string_view path) const;

    // Builds an answer; called once, on the thread that sends it.
    using AnswerMaker = std::function<ApiAnswer()>;

    ApiAnswer Handle(const ApiRequest& request) const;
    ApiAnswer HandleRoute(const Route& route, const ApiRequest& request) const;
    // As HandleRoute, for a caller that must not wait for the writer: `answer` is called at once on this
    // thread for a read or a refusal, and for a write on the writer thread once the write is committed
    // (or failed). The maker it is given writes the answer's text where it is called, so a write's
    // answer is best made on the thread that sends it, not on the writer's. Writes posted from one
    // thread take effect in the order they were posted.
    void HandleRouteAsync(const Route& route, ApiRequest request,
                          std::function<void(AnswerMaker answer)> answer) const;
    // For a request no route matched: 405 on a known path, HTTP 404 otherwise.
    ApiAnswer HandleUnmatched(const ApiRequest& request) const;
    // For a request whose body the server would not even read: code 413, as for a body over the limit.
    ApiAnswer HandleOversize(const ApiRequest& request) const;

  private:
    // The checks before the rule: a refusal, or nothing with the parsed body in `body` and whether the
    // rule writes in `writes`.
    std::optional<ApiAnswer> Check(const Route& route, const ApiRequest& request, nlohmann::json& body,
                                   bool& writes) const;
    // Binds the route's rule to the decoded request; false, with the refusal in `refused`, for a request
    // that cannot be decoded.
    bool Prepare(const Route& route, const ApiRequest& request, const nlohmann::json& body,
                 PreparedRule& prepared, ApiAnswer& refused) const;
    // The answer of a rule that ran: its outcome, or its exception, in the envelope.
    ApiAnswer Answer(const Route& route, const PreparedRule& prepared) const;
    // Maps an exception from decoding or from the rule to its refusal.
    ApiAnswer Refusal(const Route& route, std::exception_ptr error) const;
    ApiAnswer Refuse(const Route& route, const rules::ApiError& error, int logStatus) const;

    ApiSettings _settings;
    rules::GameRules& _rules;
    std::vector<Route> _routes;
    std::unordered_map<std::string_view, std::size_t> _byPath{};
    mutable WriteQueue _writes;
};

}  // namespace backend::http
