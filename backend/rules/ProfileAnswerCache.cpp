/*
 * Keeps and finds profile answers by token hash in locked shards. An entry counts only when its
 * generation and second both equal the caller's, so stale ones need no removal until a shard fills
 * up.
 */
#include "backend/rules/ProfileAnswerCache.h"

#include <cstring>

namespace backend::rules {

std::size_t ProfileAnswerCache::TokenHashOf::operator()(const storage::TokenHash& hash) const {
    // The key is already a cryptographic hash: any of its bytes are evenly spread.
    std::size_t value = 0;
    // Byte 0 already chose the shard, so the bucket hash starts at byte 1 to stay independent of
    // that choice.
    std::memcpy(&value, hash.data() + 1, sizeof(value));
    return value;
}

std::shared_ptr<const ProfileAnswerCache::Answer> ProfileAnswerCache::Find(const storage::TokenHash& token,
                                                                           uint64_t generation, int64_t now) {
    Shard& shard = ShardOf(token);
    std::lock_guard lock(shard.lock);
    const auto found = shard.entries.find(token);
    if (found == shard.entries.end() || found->second.generation != generation || found->second.now != now) {
        return nullptr;
    }
    return found->second.answer;
}

void ProfileAnswerCache::Keep(const storage::TokenHash& token, uint64_t generation, int64_t now,
                              std::shared_ptr<const Answer> answer) {
    Shard& shard = ShardOf(token);
    std::lock_guard lock(shard.lock);
    // Replacing a token's own entry does not grow the map, so it evicts nothing.
    if (shard.entries.size() >= MaxEntriesPerShard && !shard.entries.contains(token)) {
        // Only entries of this generation and second can still be used.
        std::erase_if(shard.entries, [&](const auto& entry) {
            return entry.second.generation != generation || entry.second.now != now;
        });
        if (shard.entries.size() >= MaxEntriesPerShard) {
            // Readers still holding an answer are unaffected: their shared_ptr keeps it alive.
            shard.entries.clear();
        }
    }
    shard.entries[token] = Entry{generation, now, std::move(answer)};
}

}  // namespace backend::rules
