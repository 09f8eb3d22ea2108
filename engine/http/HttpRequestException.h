#pragma once

#include <stdexcept>
#include <string>

namespace engine::http {

// A request that got no complete answer: the connection failed or broke, the time ran out, the answer
// was too large or malformed, the request could not be built. The message says what failed in general;
// `CauseMessage()` is the transport's own account of why (curl's error text, with the OS error).
class HttpRequestException : public std::runtime_error {
  public:
    enum class Kind { Connect, Timeout, Transfer, TooLarge, InvalidRequest };

    HttpRequestException(Kind kind, std::string message, std::string causeMessage, int socketError,
                         std::string diagnostics);

    Kind FailureKind() const { return _kind; }
    const std::string& CauseMessage() const { return _causeMessage; }
    // The OS error number of the socket failure behind this one; 0 when the failure was no socket error.
    int SocketError() const { return _socketError; }
    // Minus the socket error number when there is one, else -1: always negative.
    int Code() const { return _socketError > 0 ? -_socketError : -1; }
    // A multi-line account for developers: kind, method and address, transport code, timings.
    const std::string& Diagnostics() const { return _diagnostics; }

  private:
    Kind _kind;
    std::string _causeMessage;
    int _socketError;
    std::string _diagnostics;
};

}  // namespace engine::http
