/*
 * Carries a failed request's details: the general message goes to std::runtime_error for what(),
 * the rest is moved into the object's own fields.
 */
#include "engine/http/HttpRequestException.h"

#include <utility>

namespace engine::http {

HttpRequestException::HttpRequestException(Kind kind, std::string message, std::string causeMessage,
                                           int socketError, std::string diagnostics)
    : std::runtime_error(std::move(message)),
      _kind(kind),
      _causeMessage(std::move(causeMessage)),
      _socketError(socketError),
      _diagnostics(std::move(diagnostics)) {}

}  // namespace engine::http
