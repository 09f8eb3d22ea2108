/*
 * Opens the session of a known player. Write and Read differ in the transaction they start and in
 * whether the profile is locked; both hand over to Open, which resolves the token and builds the
 * session.
 */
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
    // The token and its profile in one read: a profile outlives its tokens (a foreign key).
    auto profile = Authentication::CallerOf(*transaction, credentials, lock);
    if (!profile.has_value()) {
        return Fail(ErrorCode::BadToken, "missing or unknown user token", "Please sign in again");
    }
    // The session takes over the transaction but keeps only a pointer to the credentials, which
    // must outlive it.
    return CallerSession(std::move(transaction), std::move(*profile), credentials);
}

}  // namespace backend::rules
