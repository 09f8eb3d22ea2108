#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/CancellationToken.h"

namespace engine::http {

enum class HttpMethod { Get, Post, Put, Delete, Patch, Head };

// "GET", "POST", ...
std::string_view MethodName(HttpMethod method);

struct HttpHeader {
    std::string name;
    std::string value;

    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// One request as the game builds it. `path` is resolved against the client's base address the way a
// link is: "/api/auth?x=1" keeps the base's scheme, host and port and replaces its path; an absolute
// address ("http://...") is used as it is.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string path;
    // Sent after the client's default headers, for this request only.
    std::vector<HttpHeader> headers;
    // No body at all (not even a Content-Type) when absent.
    std::optional<std::string> body;
    std::string contentType = "application/json; charset=utf-8";
    // Cancelling aborts the transfer; the send then fails with OperationCanceledException.
    CancellationToken cancellation;

    static HttpRequest Get(std::string path);
    static HttpRequest Post(std::string path, std::string body);

    HttpRequest& WithHeader(std::string name, std::string value);
};

}  // namespace engine::http
