#pragma once

#include <string>

#include "game/profile/Deserializable.h"

namespace Script::Profile {

// Why a backend call failed. The sign of `Code` tells the caller what to do:
// - negative: the request did not complete (minus the socket error number when a socket error caused
//   it, else -1; an answer that is no envelope counts here too): worth retrying;
// - 0: the answer's HTTP status was not 2xx: final;
// - positive (as sent): the server's envelope said the operation failed: final; 404 and 909 on
//   "/api/auth" have a meaning of their own.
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
