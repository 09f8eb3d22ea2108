/*
 * Builds request values for the client and gives each method its wire name; nothing here touches
 * the network.
 */
#include "engine/http/HttpRequest.h"

namespace engine::http {

std::string_view MethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Delete:
            return "DELETE";
        case HttpMethod::Patch:
            return "PATCH";
        case HttpMethod::Head:
            return "HEAD";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "GET";
}

HttpRequest HttpRequest::Get(std::string path) {
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.path = std::move(path);
    return request;
}

HttpRequest HttpRequest::Post(std::string path, std::string body) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.path = std::move(path);
    // This engages the optional even for an empty string, so such a request still has a body.
    request.body = std::move(body);
    return request;
}

HttpRequest& HttpRequest::WithHeader(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
}

}  // namespace engine::http
