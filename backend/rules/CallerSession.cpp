#include "backend/rules/CallerSession.h"

#include "backend/rules/Authentication.h"

namespace backend::rules {

Outcome<CallerSession> CallerSession::Write(RulesContext& context, const Credentials& credentials) {
    return Open(context.storage.Write(), credentials, true);
}

Outcome<CallerSession> CallerSession::Read(RulesContext& context, const Credentials& credentials) {
    return Open(context.storage.Read(), credentials, false);
}

Outcome<CallerSession> CallerSession::Open(std::unique_ptr<storage::Transaction> transaction,
                                           const Credentials& credentials, bool lock) {
    const auto profileId = Authentication::ProfileOf(*transaction, credentials.token);
    if (!profileId.has_value()) {
        return Fail(ErrorCode::BadToken, "missing or unknown user token", "Please sign in again");
    }
    if (lock) {
        transaction->LockProfile(*profileId);
    }
    auto profile = transaction->LoadProfile(*profileId);
    if (!profile.has_value()) {
        return Fail(ErrorCode::BadToken, "the token's profile is gone", "Please sign in again");
    }
    return CallerSession(std::move(transaction), std::move(*profile), credentials);
}

}  // namespace backend::rules
