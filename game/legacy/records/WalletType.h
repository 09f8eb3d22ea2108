#pragma once

#include <cstdint>

namespace Script::Profile::Dto {

// The earlier backend's currencies, the keys of a profile's wallets.
enum class WalletType : std::int32_t {
    None = 0,
    Coins = 1,
    Talent = 2,
};

}  // namespace Script::Profile::Dto
