#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/http/ApiRequest.h"
#include "backend/rules/ApiError.h"
#include "backend/rules/GameRules.h"

namespace backend::http {

// Who may call a path.
enum class Access {
    None,      // before any profile exists: the settings, the versions, the import
    Optional,  // the logs: a token, when present, only attributes the post
    Load,      // "/api/auth": no token or an unknown one is envelope 404, never an HTTP status
    Required,  // every profile path: envelope 401 without a valid token
};

// A request's rule with its decoded request, ready to run. `rule` runs it (a write on the writer) and
// never throws: the outcome, or the exception, is kept for `answer`, which afterwards writes the
// payload's JSON text or rethrows. So decoding the request and writing the answer stay off the writer,
// whose time every write waits for.
struct PreparedRule {
    std::function<void()> rule{};
    std::function<rules::Outcome<std::string>()> answer{};
};

// Decodes the request (throwing RecordFormatError for a malformed one) and binds its rule.
using RouteHandler = std::function<PreparedRule(rules::Credentials credentials, const nlohmann::json& body,
                                                const ApiRequest& request)>;

struct Route {
    std::string_view path{};
    std::string_view method{};  // "GET" or "POST"
    Access access = Access::Required;
    // The two log paths answer with HTTP statuses (the client reads only whether it got a 2xx); the
    // game's paths always answer HTTP 200 with the envelope.
    bool isLog = false;
    // The application version is checked on the profile paths; on "/api/auth" a refusal is code 909.
    bool checksGameVersion = false;
    // The rule writes: it runs on the writer thread.
    bool writes = false;
    // Set where only some requests of the path write (a query value): decides per request instead.
    std::function<bool(const ApiRequest& request)> writesFor{};
    RouteHandler handler{};

    bool Writes(const ApiRequest& request) const { return writesFor ? writesFor(request) : writes; }
};

// The 33 paths under "/api/", with the rule each one runs.
class ApiRoutes {
  public:
    static std::vector<Route> Make(rules::GameRules& rules);
};

}  // namespace backend::http
