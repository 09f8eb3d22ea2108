/*
 * Turns a hex id into its proof text: the digits are decoded to bytes, each byte goes through a
 * fixed bit mix, and the result is written back as hex. The decoder reports bad text by throwing,
 * and the proof step turns that throw into an empty answer. New ids go through the same hex
 * writer, so the decoder accepts them.
 */
#include "game/profile/records/Hasher.h"

#include <random>
#include <stdexcept>

namespace Script::Profile {

namespace {

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    // Outside the digit range 0 to 15, so a caller can detect it by its sign.
    return -1;
}

}  // namespace

uint8_t Hasher::TransformByte(uint8_t value) {
    // For 0x00 the XOR gives 0xA7, the rotation 0x3D and the sum 0x79. The casts drop the bits
    // that int arithmetic keeps above the byte.
    const auto mixed = static_cast<uint8_t>(value ^ 0xA7);
    const auto rotated = static_cast<uint8_t>((mixed << 3) | (mixed >> 5));
    return static_cast<uint8_t>(rotated + 0x3C);
}

std::vector<uint8_t> Hasher::GuidToByteArray(std::string_view guid) {
    // Checked before the loop, so guid[p + 1] stays inside the text.
    if (guid.size() % 2 != 0) {
        throw std::invalid_argument("a fight id needs an even number of hex digits");
    }
    std::vector<uint8_t> bytes(guid.size() / 2);
    for (std::size_t p = 0; p < guid.size(); p += 2) {
        const int high = HexValue(guid[p]);
        const int low = HexValue(guid[p + 1]);
        if (high < 0 || low < 0) {
            throw std::invalid_argument("a fight id holds a character that is no hex digit");
        }
        bytes[p / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    return bytes;
}

std::string Hasher::ByteArrayToGuid(const std::vector<uint8_t>& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        // High half first and two digits for each byte, so 0x0A becomes "0a".
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

std::string Hasher::GetGuid() {
    // random_device reads the kernel's random source here; four 32-bit draws make the 16 bytes.
    std::random_device source;
    std::vector<uint8_t> bytes;
    bytes.reserve(16);
    for (int word = 0; word < 4; ++word) {
        const uint32_t value = source();
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    return ByteArrayToGuid(bytes);
}

std::string Hasher::Hash(std::string_view guid) {
    std::vector<uint8_t> bytes;
    try {
        bytes = GuidToByteArray(guid);
    } catch (const std::invalid_argument&) {
        return {};
    }
    for (uint8_t& byte : bytes) {
        byte = TransformByte(byte);
    }
    return ByteArrayToGuid(bytes);
}

}  // namespace Script::Profile
