#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/HttpRequest.h"

namespace engine::http {

// A complete answer of the server, whatever its status: a status outside 2xx is an answer, not a failure.
struct HttpResponse {
    int status = 0;
    // In the order the server sent them (of the final answer only, never of an interim 1xx one).
    std::vector<HttpHeader> headers;
    std::string body;

    bool IsSuccessStatusCode() const { return status >= 200 && status <= 299; }
    // The first header of that name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
};

// The status code's name in one word ("NotFound" for 404, "InternalServerError" for 500); the decimal
// number for a code that has no registered name.
std::string StatusCodeName(int status);

}  // namespace engine::http
