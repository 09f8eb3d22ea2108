#pragma once

// The errors a rule answers with. They travel to the client as the envelope's `error` inside HTTP 200;
// the client treats every positive code as final (the operation answers false, nothing changes), and
// gives 404 and 909 on "/api/auth" their own meaning (import; store page) and 460 on a purchase report
// (drop it from the resend queue).

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace backend::rules {

namespace ErrorCode {
inline constexpr int32_t BadRequest = 400;
inline constexpr int32_t BadToken = 401;
inline constexpr int32_t NotEnoughCurrency = 402;
inline constexpr int32_t NotYours = 403;  // not owned, or another player's
inline constexpr int32_t NotFound = 404;  // on "/api/auth": no profile for this token
inline constexpr int32_t MethodNotAllowed = 405;
inline constexpr int32_t Conflict = 409;  // a step skipped, a quest not finished
inline constexpr int32_t FightExpired = 410;
inline constexpr int32_t PayloadTooLarge = 413;
inline constexpr int32_t NameRejected = 422;
inline constexpr int32_t RateLimited = 429;
// An in-app purchase report that no resend can ever get granted (a receipt that is forged, of another
// product or already granted to another player; an unknown product key; a malformed request id). The
// client drops such a report from its queue; every other refusal leaves it queued for the next start.
inline constexpr int32_t PurchaseNeverGranted = 460;
inline constexpr int32_t Internal = 500;
inline constexpr int32_t VersionRefused = 909;
}  // namespace ErrorCode

struct ApiError {
    int32_t code = ErrorCode::Internal;
    std::string developerMsg{};
    std::string userMsg{};
};

inline ApiError Fail(int32_t code, std::string developerMsg, std::string userMsg = "Operation failed") {
    return ApiError{code, std::move(developerMsg), std::move(userMsg)};
}

// A rule's answer: the response record, or the error that stopped it. A failed outcome always comes
// with a rolled-back transaction.
template <class T>
class Outcome {
  public:
    Outcome(T value) : _value(std::move(value)) {}  // NOLINT: an answer converts implicitly
    Outcome(ApiError error) : _value(std::move(error)) {}

    bool Ok() const { return std::holds_alternative<T>(_value); }
    const T& Value() const { return std::get<T>(_value); }
    T& Value() { return std::get<T>(_value); }
    const ApiError& Error() const { return std::get<ApiError>(_value); }

  private:
    std::variant<T, ApiError> _value;
};

}  // namespace backend::rules
