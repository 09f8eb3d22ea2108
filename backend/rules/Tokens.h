#pragma once

// User tokens and server-issued ids.
//
// A user token is 256 bits from the operating system's secure random source, written as 64 lower-case
// hex digits (ASCII, safe in a header). The server keeps only its SHA-256; a presented token is hashed
// and its hash compared in constant time, so neither the stored value nor the timing of a comparison
// tells anything about a valid token.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "backend/storage/Rows.h"

namespace backend::rules {

class Tokens {
  public:
    static constexpr std::size_t TokenLength = 64;  // hex digits
    static constexpr std::size_t IdLength = 32;     // hex digits

    static std::string NewToken();
    // 128 random bits as 32 lower-case hex digits: character, fight, quest ids.
    static std::string NewId();
    static storage::TokenHash Hash(std::string_view token);
    static bool ConstantTimeEquals(std::span<const uint8_t> left, std::span<const uint8_t> right);
    // Exactly `length` hex digits (either case).
    static bool IsHex(std::string_view text, std::size_t length);
    // Fills `bytes` from the secure random source; throws std::runtime_error when it fails.
    static void RandomBytes(std::span<uint8_t> bytes);
    static std::string ToHex(std::span<const uint8_t> bytes);
    // A uniform integer from 0 to bound - 1, for the lottery draws.
    static uint32_t RandomBelow(uint32_t bound);
};

}  // namespace backend::rules
