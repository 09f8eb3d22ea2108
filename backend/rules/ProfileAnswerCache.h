#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "backend/storage/Rows.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// The last profile answer of each token, kept while nothing was written since its read began and the
// clock still shows the same second: the answer is a function of the database and the second only
// (VIP time left, the day's reward, last week's board), so within both it is the answer a fresh read
// would give. Any write of this process moves the storage's write generation before it is answered,
// which makes every kept answer unusable; a read after an acknowledged write therefore never sees an
// older profile. A process that writes the same file from outside is not seen until the second turns.
class ProfileAnswerCache {
  public:
    using Answer = Script::Profile::GetProfileResponseDto;

    // Tokens kept per shard (each with a whole profile answer); a full shard first drops the entries
    // that can no longer be used, and starts afresh when all of them still can.
    static constexpr std::size_t MaxEntriesPerShard = 256;

    // The kept answer of `token` (its hash) when it was read at `generation` and `now`.
    std::shared_ptr<const Answer> Find(const storage::TokenHash& token, uint64_t generation, int64_t now);
    // Keeps `answer`, read from a transaction that began after `generation` was seen, at `now`.
    void Keep(const storage::TokenHash& token, uint64_t generation, int64_t now,
              std::shared_ptr<const Answer> answer);

  private:
    struct Entry {
        uint64_t generation = 0;
        int64_t now = 0;
        std::shared_ptr<const Answer> answer{};
    };
    struct TokenHashOf {
        std::size_t operator()(const storage::TokenHash& hash) const;
    };
    struct Shard {
        std::mutex lock{};
        std::unordered_map<storage::TokenHash, Entry, TokenHashOf> entries{};
    };

    // The I/O threads read side by side: one lock per shard keeps them from queueing on one mutex.
    static constexpr std::size_t ShardCount = 16;
    Shard& ShardOf(const storage::TokenHash& token) { return _shards[token[0] % ShardCount]; }

    std::array<Shard, ShardCount> _shards{};
};

}  // namespace backend::rules
