#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Script::Profile {

// The proof value of a fight-end report: a fixed, keyless transform of each byte of the fight id the
// backend issued at the fight start, so the backend can tell the report belongs to that fight. Client
// and backend must use this same function; it is not a secret.
//
// Per byte: b XOR 0xA7, rotated left by 3 bits, plus 0x3C (mod 256).
class Hasher {
  public:
    Hasher() = delete;

    // The proof of a fight id of an even number of hex digits, as lower-case hex of the same length.
    // Upper- and lower-case digits give the same proof. An id of odd length or with a character that
    // is no hex digit has no proof: the answer is "".
    static std::string Hash(std::string_view guid);

    static uint8_t TransformByte(uint8_t value);
    // Two digits a byte, from the start. Throws std::invalid_argument for text that is no even run of
    // hex digits.
    static std::vector<uint8_t> GuidToByteArray(std::string_view guid);
    static std::string ByteArrayToGuid(const std::vector<uint8_t>& bytes);
    // A new random id of 32 lower-case hex digits, from the operating system's random source.
    static std::string GetGuid();
};

}  // namespace Script::Profile
