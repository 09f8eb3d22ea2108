#pragma once

// The signed texts that the local stand-ins of the social network and of the in-app store hand to the
// game, and that this server's local checks accept. No real store or network is reached: a text is
// genuine when its HMAC-SHA256 under the server's stand-in secret (the setting `--sdk-secret`) is right.
// Header-only and free of the server's and the game's code, so an SDK stand-in can issue them with
// nothing but OpenSSL.
//
// Formats (all ASCII; a "part" is 1 to 64 of the characters A-Z a-z 0-9 _ -):
//   social access token:  "sl1." userId "." hex(HMAC(secret, "social-token|" userId))
//   store receipt:        "rc1." transactionId "." storeProductId "." hex(HMAC(secret, "store-receipt|"
//                         transactionId "|" storeProductId))
//   ad reward:            "ad1." rewardId "." hex(HMAC(secret, "ad-reward|" rewardId)), handed over by the
//                         ad network stand-in when a rewarded video played to its end
// hex is 64 lower-case digits. The store product id is the platform's id of the product ("vip_7"), not
// the backend key; the transaction id is unique per purchase, and the server grants it once.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend::rules::StandInSigner {

inline constexpr std::string_view SocialTokenPrefix = "sl1";
inline constexpr std::string_view ReceiptPrefix = "rc1";
inline constexpr std::string_view AdRewardPrefix = "ad1";

inline bool IsPart(std::string_view text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (const char c : text) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

inline std::string Mac(std::string_view secret, std::string_view message) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(Digits[digest[i] >> 4]);
        text.push_back(Digits[digest[i] & 0x0f]);
    }
    return text;
}

// prefix "." part "." hex(HMAC(secret, label part)): the form of the texts that sign one part.
inline std::string SignOnePart(std::string_view secret, std::string_view prefix, std::string_view label,
                               std::string_view part) {
    const std::string message = std::string(label).append(part);
    return std::string(prefix).append(".").append(part).append(".").append(Mac(secret, message));
}

inline std::string SignSocialToken(std::string_view secret, std::string_view userId) {
    return SignOnePart(secret, SocialTokenPrefix, "social-token|", userId);
}

inline std::string SignReceipt(std::string_view secret, std::string_view transactionId,
                               std::string_view storeProductId) {
    const std::string message =
        std::string("store-receipt|").append(transactionId).append("|").append(storeProductId);
    return std::string(ReceiptPrefix)
        .append(".")
        .append(transactionId)
        .append(".")
        .append(storeProductId)
        .append(".")
        .append(Mac(secret, message));
}

inline std::string SignAdReward(std::string_view secret, std::string_view rewardId) {
    return SignOnePart(secret, AdRewardPrefix, "ad-reward|", rewardId);
}

inline std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(dot + 1);
    }
}

inline bool SameMac(std::string_view expected, std::string_view given) {
    return expected.size() == given.size() && CRYPTO_memcmp(expected.data(), given.data(), given.size()) == 0;
}

// The signed part of a genuine text of SignOnePart's form; nothing for a malformed or forged one.
inline std::optional<std::string> VerifyOnePart(std::string_view secret, std::string_view prefix,
                                                std::string_view label, std::string_view text) {
    const auto parts = Split(text);
    if (parts.size() != 3 || parts[0] != prefix || !IsPart(parts[1])) {
        return std::nullopt;
    }
    const std::string expected = Mac(secret, std::string(label).append(parts[1]));
    return SameMac(expected, parts[2]) ? std::optional<std::string>(parts[1]) : std::nullopt;
}

// The user id of a genuine social access token; nothing for a malformed or forged one.
inline std::optional<std::string> VerifySocialToken(std::string_view secret, std::string_view token) {
    return VerifyOnePart(secret, SocialTokenPrefix, "social-token|", token);
}

// The reward id of a genuine ad reward confirmation; nothing for a malformed or forged one.
inline std::optional<std::string> VerifyAdReward(std::string_view secret, std::string_view confirmation) {
    return VerifyOnePart(secret, AdRewardPrefix, "ad-reward|", confirmation);
}

struct Receipt {
    std::string transactionId{};
    std::string storeProductId{};
};

// The content of a genuine store receipt; nothing for a malformed or forged one.
inline std::optional<Receipt> VerifyReceipt(std::string_view secret, std::string_view receipt) {
    const auto parts = Split(receipt);
    if (parts.size() != 4 || parts[0] != ReceiptPrefix || !IsPart(parts[1]) || !IsPart(parts[2])) {
        return std::nullopt;
    }
    const std::string expected =
        Mac(secret, std::string("store-receipt|").append(parts[1]).append("|").append(parts[2]));
    if (!SameMac(expected, parts[3])) {
        return std::nullopt;
    }
    return Receipt{std::string(parts[1]), std::string(parts[2])};
}

}  // namespace backend::rules::StandInSigner
