// Tokens, the stand-ins' signatures and redaction.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "backend/rules/NameRule.h"
#include "backend/rules/Redaction.h"
#include "backend/rules/StandInSigner.h"
#include "backend/rules/Tokens.h"

namespace backend_tests {
namespace {

using backend::rules::NameRule;
using backend::rules::Redaction;
using backend::rules::Tokens;
namespace StandInSigner = backend::rules::StandInSigner;

// Exercises the helpers directly, without a server. Random values are judged by their shape and by
// the absence of repeats over many draws, the hash by a known answer, and signed texts by a round
// trip and then by altered copies that have to fail. Redaction is checked from both sides: what
// must be gone and what must still be readable. The tests share no state, so they can run in any
// order.
TEST(TokensTest, TokensAre256RandomBitsInHeaderSafeHex) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string token = Tokens::NewToken();
        EXPECT_TRUE(Tokens::IsHex(token, 64)) << token;
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
        // A set drops duplicates, so 200 entries after 200 draws mean that no token repeated.
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_TRUE(Tokens::IsHex(Tokens::NewId(), 32));
}

TEST(TokensTest, RandomDrawsNeverRepeatOrRunDry) {
    // Far more than the bytes drawn ahead at once, in small draws and in one large one.
    std::set<std::string> seen;
    for (int i = 0; i < 3000; ++i) {
        seen.insert(Tokens::NewId());
    }
    EXPECT_EQ(seen.size(), 3000u);
    std::vector<uint8_t> large(64 * 1024);
    Tokens::RandomBytes(large);
    std::set<uint8_t> values(large.begin(), large.end());
    // A given value is absent from 65,536 evenly random bytes with a chance of about e^-256, so a
    // failure here points to the generator and not to bad luck.
    EXPECT_EQ(values.size(), 256u) << "64 KiB of random bytes hold every byte value";
    const std::string zero(32, '0');
    EXPECT_EQ(seen.count(zero), 0u);
}

TEST(TokensTest, TheStoredHashIsSha256) {
    // SHA-256 of "abc".
    const auto hash = Tokens::Hash("abc");
    EXPECT_EQ(Tokens::ToHex(hash), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(Tokens::ConstantTimeEquals(hash, Tokens::Hash("abc")));
    EXPECT_FALSE(Tokens::ConstantTimeEquals(hash, Tokens::Hash("abd")));
    // The first 31 of the 32 bytes match, so the comparison has to take the lengths into account
    // too.
    EXPECT_FALSE(Tokens::ConstantTimeEquals(std::span(hash).first(31), hash));
}

TEST(StandInSignerTest, GenuineTextsPassAndAnyChangeFails) {
    const std::string token = StandInSigner::SignSocialToken("secret", "user_1");
    EXPECT_EQ(StandInSigner::VerifySocialToken("secret", token), "user_1");
    const std::string receipt = StandInSigner::SignReceipt("secret", "txn-1", "vip_7");
    const auto verified = StandInSigner::VerifyReceipt("secret", receipt);
    ASSERT_TRUE(verified.has_value());
    EXPECT_EQ(verified->transactionId, "txn-1");
    EXPECT_EQ(verified->storeProductId, "vip_7");

    // The signature is the part after the last dot. The second entry turns a final 0 into 1 and
    // anything else into 0, so the text really differs; the next two keep a genuine signature
    // under a changed user or prefix.
    const std::string forgedTokens[] = {
        StandInSigner::SignSocialToken("other", "user_1"),
        token.substr(0, token.size() - 1) + (token.back() == '0' ? "1" : "0"),
        "sl1.user_2." + token.substr(token.rfind('.') + 1),
        "sl2" + token.substr(3),
        token + ".x",
        "",
        "sl1.user.1.2",
    };
    for (const std::string& forged : forgedTokens) {
        EXPECT_FALSE(StandInSigner::VerifySocialToken("secret", forged).has_value()) << forged;
    }
    EXPECT_FALSE(
        StandInSigner::VerifyReceipt("secret", StandInSigner::SignReceipt("other", "txn-1", "vip_7")));
    EXPECT_FALSE(
        StandInSigner::VerifyReceipt("secret", "rc1.txn-2.vip_7." + receipt.substr(receipt.rfind('.') + 1)));
    // Both kinds are signed with the same secret here, so a matching secret alone must not let one
    // pass for the other.
    EXPECT_FALSE(StandInSigner::VerifyReceipt("secret", token)) << "a social token is no receipt";
    EXPECT_FALSE(StandInSigner::VerifySocialToken("secret", receipt)) << "a receipt is no social token";
}

TEST(RedactionTest, SecretsLeaveAndTheRestStays) {
    struct Case {
        std::string text;
        std::string kept;
        std::string gone;
    };
    const std::string token(64, 'a');
    // The fourth input has a space after the colon and its kept text has none: valid JSON comes
    // back written compactly.
    const Case cases[] = {
        {R"({"accessToken":"A1","userId":"u"})", R"("userId":"u")", "A1"},
        {R"({"nested":{"receipt":"R1"},"n":1})", R"("n":1)", "R1"},
        {R"([{"clientToken":"C1"}])", "[", "C1"},
        {R"({"token": "T1", "note": "x"})", R"("note":"x")", "T1"},
        {R"({"body":"{\"token\":\"T2\"}"})", "body", "T2"},
        {"not json, {\"token\" : \"T3\", cut short", "not json", "T3"},
        {"Bearer " + token + " end", " end", token},
        {std::string(40, '[') + R"("token":"T4")", "[[[", "T4"},
    };
    for (const Case& c : cases) {
        const std::string redacted = Redaction::Redact(c.text);
        EXPECT_NE(redacted.find(c.kept), std::string::npos) << c.text << " -> " << redacted;
        EXPECT_EQ(redacted.find(c.gone), std::string::npos) << c.text << " -> " << redacted;
    }
    EXPECT_EQ(Redaction::Redact(""), "");
}

TEST(NameRuleTest, GeneratedNamesPassTheImportRule) {
    for (int i = 0; i < 50; ++i) {
        const std::string name = NameRule::Generated();
        EXPECT_TRUE(NameRule::IsAcceptableImported(name)) << name;
        // With position 0, rfind can match only at the very start, so this tests the prefix.
        EXPECT_EQ(name.rfind("Player_", 0), 0u);
    }
}

}  // namespace
}  // namespace backend_tests
