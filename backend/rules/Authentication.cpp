#include "backend/rules/Authentication.h"

#include "backend/rules/Tokens.h"

namespace backend::rules {

std::optional<storage::TokenHash> Authentication::TokenHashOf(const Credentials& credentials) {
    if (credentials.tokenHash.has_value()) {
        return credentials.tokenHash;
    }
    if (!Tokens::IsHex(credentials.token, Tokens::TokenLength)) {
        return std::nullopt;
    }
    return Tokens::Hash(credentials.token);
}

std::optional<int64_t> Authentication::ProfileOf(storage::Transaction& transaction,
                                                 const Credentials& credentials) {
    const auto hash = TokenHashOf(credentials);
    return hash.has_value() ? ProfileOf(transaction, *hash) : std::nullopt;
}

std::optional<int64_t> Authentication::ProfileOf(storage::Transaction& transaction,
                                                 const storage::TokenHash& hash) {
    const auto row = transaction.FindToken(hash);
    // The index found the row by its hash; comparing the whole hash again in constant time keeps the
    // check itself free of early exits, whatever the database does.
    if (!row.has_value() || !Tokens::ConstantTimeEquals(row->hash, hash)) {
        return std::nullopt;
    }
    return row->profileId;
}

std::optional<storage::ProfileRow> Authentication::CallerOf(storage::Transaction& transaction,
                                                            const Credentials& credentials, bool forWrite) {
    const auto hash = TokenHashOf(credentials);
    if (!hash.has_value()) {
        return std::nullopt;
    }
    auto row = transaction.FindTokenProfile(*hash, forWrite);
    // As in ProfileOf: the whole hash compared again, in constant time.
    if (!row.has_value() || !Tokens::ConstantTimeEquals(row->token.hash, *hash)) {
        return std::nullopt;
    }
    return std::move(row->profile);
}

}  // namespace backend::rules
