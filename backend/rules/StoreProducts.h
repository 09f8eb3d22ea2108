#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace backend::rules {

// What each store product grants, by the backend key the client reports. The grant is the server's:
// the `profitType`, `type` and `value` of a report are never trusted.
class StoreProducts {
  public:
    enum class Grant { Vip, Soft, Hard };

    struct Product {
        std::string_view key{};             // the backend key ("game_vip_7")
        std::string_view androidStoreId{};  // the store's id on Android ("vip_7")
        std::string_view iosStoreId{};      // empty: no iPhone store ids yet
        Grant grant = Grant::Soft;
        int64_t amount = 0;  // coins, or seconds of VIP
    };

    static const std::vector<Product>& All();
    static const Product* ByKey(std::string_view key);
    // Whether a verified receipt's store product id is this product on some platform.
    static bool IsStoreIdOf(const Product& product, std::string_view storeProductId);
};

}  // namespace backend::rules
