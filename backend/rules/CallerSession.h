#pragma once

#include <cstdint>
#include <memory>

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "backend/storage/Storage.h"

namespace backend::rules {

// One request of a known player: its transaction, the caller's profile id and the profile row as read
// inside that transaction. Opening one fails with 401 when the token names no profile.
class CallerSession {
  public:
    static Outcome<CallerSession> Write(RulesContext& context, const Credentials& credentials);
    static Outcome<CallerSession> Read(RulesContext& context, const Credentials& credentials);

    storage::Transaction& Tx() { return *_transaction; }
    int64_t ProfileId() const { return _profile.id; }
    storage::ProfileRow& Profile() { return _profile; }
    const Credentials& Caller() const { return *_credentials; }
    void Commit() { _transaction->Commit(); }

  private:
    CallerSession(std::unique_ptr<storage::Transaction> transaction, storage::ProfileRow profile,
                  const Credentials& credentials)
        : _transaction(std::move(transaction)), _profile(std::move(profile)), _credentials(&credentials) {}

    static Outcome<CallerSession> Open(std::unique_ptr<storage::Transaction> transaction,
                                       const Credentials& credentials, bool lock);

    std::unique_ptr<storage::Transaction> _transaction;
    storage::ProfileRow _profile;
    const Credentials* _credentials;
};

}  // namespace backend::rules
