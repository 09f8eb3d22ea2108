#include "backend/rules/Authentication.h"

#include "backend/rules/Tokens.h"

namespace backend::rules {

std::optional<int64_t> Authentication::ProfileOf(storage::Transaction& transaction, std::string_view token) {
    if (!Tokens::IsHex(token, Tokens::TokenLength)) {
        return std::nullopt;
    }
    return ProfileOf(transaction, Tokens::Hash(token));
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

std::optional<storage::ProfileRow> Authentication::CallerOf(
    storage::Transaction& transaction, std::string_view token,
    const std::optional<storage::TokenHash>& precomputed, bool forWrite) {
    if (!Tokens::IsHex(token, Tokens::TokenLength)) {
        return std::nullopt;
    }
    const storage::TokenHash hash = precomputed.has_value() ? *precomputed : Tokens::Hash(token);
    auto row = transaction.FindTokenProfile(hash, forWrite);
    // As in ProfileOf: the whole hash compared again, in constant time.
    if (!row.has_value() || !Tokens::ConstantTimeEquals(row->token.hash, hash)) {
        return std::nullopt;
    }
    return std::move(row->profile);
}

}  // namespace backend::rules
