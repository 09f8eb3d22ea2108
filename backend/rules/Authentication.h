#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "backend/rules/RulesContext.h"
#include "backend/storage/Storage.h"

namespace backend::rules {

class Authentication {
  public:
    // Tokens::Hash of the caller's token: the one the request's thread computed, else computed here;
    // nothing for an absent or malformed token.
    static std::optional<storage::TokenHash> TokenHashOf(const Credentials& credentials);
    // The profile the caller's user token belongs to; nothing for an absent, malformed or unknown token.
    // The device id plays no part: it is never a login.
    static std::optional<int64_t> ProfileOf(storage::Transaction& transaction,
                                            const Credentials& credentials);
    // The same for a well-formed token already hashed.
    static std::optional<int64_t> ProfileOf(storage::Transaction& transaction,
                                            const storage::TokenHash& hash);
    // The row of the profile the caller's token belongs to, read with the token; nothing as above. With
    // `forWrite` the profile is locked for the transaction's writes first.
    static std::optional<storage::ProfileRow> CallerOf(storage::Transaction& transaction,
                                                       const Credentials& credentials, bool forWrite);
};

}  // namespace backend::rules
