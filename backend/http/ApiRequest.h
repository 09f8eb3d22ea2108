#pragma once

#include <string>

namespace backend::http {

// One request as the pipeline sees it, free of the server library: what a test can build by hand.
struct ApiRequest {
    std::string method{};  // "GET", "POST", ...
    std::string path{};    // without the query
    std::string query{};   // the text after '?', possibly empty
    std::string body{};
    // The headers the pipeline reads; an absent header is empty.
    std::string apiKey{};       // "X-ApiKey"
    std::string appVersion{};   // "X-AppVersion"
    std::string gameVersion{};  // "X-GameVersion"
    std::string deviceId{};     // "X-DeviceId"
    std::string userToken{};    // "X-UserToken"
    // The caller's IP address as the connection saw it (never a header): what per-caller limits key on.
    std::string remoteAddress{};
};

// The answer to write back. The body is always a JSON envelope.
struct ApiAnswer {
    int status = 200;
    std::string body{};
};

}  // namespace backend::http
