#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "backend/storage/Storage.h"

namespace backend::rules {

class Authentication {
  public:
    // The profile a user token belongs to; nothing for an absent, malformed or unknown token. The device
    // id plays no part: it is never a login.
    static std::optional<int64_t> ProfileOf(storage::Transaction& transaction, std::string_view token);
    // The same for a well-formed token already hashed (Tokens::Hash).
    static std::optional<int64_t> ProfileOf(storage::Transaction& transaction,
                                            const storage::TokenHash& hash);
    // The row of the profile a user token belongs to, read with the token; nothing as above. The hash
    // of the token may be given (`precomputed`, which must be Tokens::Hash(token)). With `forWrite` the
    // profile is locked for the transaction's writes first.
    static std::optional<storage::ProfileRow> CallerOf(storage::Transaction& transaction,
                                                       std::string_view token,
                                                       const std::optional<storage::TokenHash>& precomputed,
                                                       bool forWrite);
};

}  // namespace backend::rules
