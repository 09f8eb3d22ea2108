#include "backend/rules/Tokens.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace backend::rules {

namespace {

void FillFromSource(std::span<uint8_t> bytes) {
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("the secure random source failed");
    }
}

// Bytes of the secure source drawn ahead, a few kilobytes at a time: each draw takes the source's lock
// and its setup, which the writer paid for every fight id. Each byte is handed out once and then wiped.
class RandomPool {
  public:
    void Take(std::span<uint8_t> bytes) {
        if (bytes.size() > _bytes.size() / 4) {
            FillFromSource(bytes);
            return;
        }
        if (_bytes.size() - _next < bytes.size()) {
            FillFromSource(_bytes);
            _next = 0;
        }
        const auto from = _bytes.begin() + static_cast<std::ptrdiff_t>(_next);
        std::copy(from, from + static_cast<std::ptrdiff_t>(bytes.size()), bytes.begin());
        OPENSSL_cleanse(&*from, bytes.size());
        _next += bytes.size();
    }

    ~RandomPool() { OPENSSL_cleanse(_bytes.data(), _bytes.size()); }

  private:
    std::array<uint8_t, 4096> _bytes{};
    std::size_t _next = 4096;  // empty: filled at the first draw
};

}  // namespace

void Tokens::RandomBytes(std::span<uint8_t> bytes) {
    thread_local RandomPool pool;
    pool.Take(bytes);
}

std::string Tokens::ToHex(std::span<const uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text.push_back(Digits[byte >> 4]);
        text.push_back(Digits[byte & 0x0f]);
    }
    return text;
}

std::string Tokens::NewToken() {
    std::array<uint8_t, TokenLength / 2> bytes{};
    RandomBytes(bytes);
    return ToHex(bytes);
}

std::string Tokens::NewId() {
    std::array<uint8_t, IdLength / 2> bytes{};
    RandomBytes(bytes);
    return ToHex(bytes);
}

storage::TokenHash Tokens::Hash(std::string_view token) {
    storage::TokenHash hash{};
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), hash.data());
    return hash;
}

bool Tokens::ConstantTimeEquals(std::span<const uint8_t> left, std::span<const uint8_t> right) {
    return left.size() == right.size() && CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}

bool Tokens::IsHex(std::string_view text, std::size_t length) {
    if (text.size() != length) {
        return false;
    }
    for (const char c : text) {
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit) {
            return false;
        }
    }
    return true;
}

uint32_t Tokens::RandomBelow(uint32_t bound) {
    if (bound <= 1) {
        return 0;
    }
    // Rejection sampling: the values above the last whole multiple of `bound` would favour small results.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    while (true) {
        std::array<uint8_t, 4> bytes{};
        RandomBytes(bytes);
        const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        if (value < limit) {
            return value % bound;
        }
    }
}

}  // namespace backend::rules
