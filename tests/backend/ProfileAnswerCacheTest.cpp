// The kept profile answers: used only at the generation and second they were read at, and bounded.

#include <gtest/gtest.h>

#include <memory>

#include "backend/rules/ProfileAnswerCache.h"

namespace backend_tests {
namespace {

using backend::rules::ProfileAnswerCache;

// Token hashes that all land in one shard (the shard is chosen by the first byte).
backend::storage::TokenHash HashNumber(uint32_t number) {
    backend::storage::TokenHash hash{};
    hash[1] = static_cast<uint8_t>(number);
    hash[2] = static_cast<uint8_t>(number >> 8);
    hash[3] = static_cast<uint8_t>(number >> 16);
    return hash;
}

std::shared_ptr<const ProfileAnswerCache::Answer> AnswerNamed(const std::string& token) {
    auto answer = std::make_shared<ProfileAnswerCache::Answer>();
    answer->token = token;
    return answer;
}

TEST(ProfileAnswerCacheTest, AnAnswerIsUsedOnlyAtItsGenerationAndSecond) {
    struct Case {
        const char* what;
        uint64_t generation;
        int64_t now;
        bool found;
    };
    const Case cases[] = {
        {"the same generation and second", 7, 100, true},
        {"a later generation", 8, 100, false},
        {"an earlier generation", 6, 100, false},
        {"the next second", 7, 101, false},
    };
    ProfileAnswerCache cache;
    cache.Keep(HashNumber(1), 7, 100, AnswerNamed("one"));
    for (const Case& c : cases) {
        const auto found = cache.Find(HashNumber(1), c.generation, c.now);
        EXPECT_EQ(found != nullptr, c.found) << c.what;
        if (found) {
            EXPECT_EQ(found->token, "one");
        }
    }
    EXPECT_EQ(cache.Find(HashNumber(2), 7, 100), nullptr) << "another token";
}

TEST(ProfileAnswerCacheTest, AFullShardDropsWhatCanNoLongerBeUsedFirst) {
    ProfileAnswerCache cache;
    const auto limit = static_cast<uint32_t>(ProfileAnswerCache::MaxEntriesPerShard);
    cache.Keep(HashNumber(0), 1, 100, AnswerNamed("current"));
    for (uint32_t i = 1; i < limit; ++i) {
        cache.Keep(HashNumber(i), 0, 100, AnswerNamed("stale"));  // an older generation
    }
    cache.Keep(HashNumber(limit), 1, 100, AnswerNamed("newest"));
    ASSERT_NE(cache.Find(HashNumber(0), 1, 100), nullptr) << "a usable entry outlives the stale ones";
    ASSERT_NE(cache.Find(HashNumber(limit), 1, 100), nullptr);

    // All usable: the shard starts afresh, and keeps the newest answer.
    for (uint32_t i = 1; i <= 2 * limit; ++i) {
        cache.Keep(HashNumber(limit + i), 1, 100, AnswerNamed("usable"));
        ASSERT_NE(cache.Find(HashNumber(limit + i), 1, 100), nullptr) << i;
    }
}

}  // namespace
}  // namespace backend_tests
