#pragma once

#include <string>

#include "game/profile/Deserializable.h"

namespace Script::Profile {

// The server's codes the client acts on; any other positive code only ends the operation.
struct ErrorCodes {
    // On "/api/auth": no profile for this token; the client imports or creates one.
    static constexpr int ProfileNotFound = 404;
    // On "/api/auth": this application version is refused; the client opens the store page once.
    static constexpr int VersionRefused = 909;
    // On a purchase report: no resend can ever get it granted; the client drops it from its queue.
    static constexpr int PurchaseNeverGranted = 460;
};

// Why a backend call failed. The sign of `Code` tells the caller what to do:
// - negative: the request did not complete (minus the socket error number when a socket error caused
//   it, else -1; an answer that is no envelope counts here too): worth retrying;
// - 0: the answer's HTTP status was not 2xx: final;
// - positive (as sent): the server's envelope said the operation failed: final; some codes have a
//   meaning of their own (ErrorCodes).
class ResultError : public Deserializable {
  public:
    ResultError() = default;
    ResultError(int code, std::string developerMsg, std::string userMsg)
        : Code(code), DeveloperMsg(std::move(developerMsg)), UserMsg(std::move(userMsg)) {}

    int Code = 0;
    std::string DeveloperMsg;
    std::string UserMsg;

    // "Ошибка", then the developer and the user message, each on its own line.
    std::string ToString() const;

    friend bool operator==(const ResultError& a, const ResultError& b) {
        return a.Code == b.Code && a.DeveloperMsg == b.DeveloperMsg && a.UserMsg == b.UserMsg;
    }

  protected:
    void Deserialize(const Dictionary& dictionary) override;
};

}  // namespace Script::Profile
