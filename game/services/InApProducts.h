#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/Analytics.h"
#include "game/foundation/ProfileEnums.h"

namespace Script::IAp {

// The store client's product kind. Every product of the game is consumable.
enum class ProductType { Consumable, NonConsumable, Subscription };

// One product of the in-app store: its store ids, the key the backend knows it by, what it grants and
// its table price.
struct Product {
    std::string KeyBackend;
    std::string KeyAndroid;
    std::string KeyIos;  // empty in every row: the game is not sold on iPhone
    ProductType ConsumableType = ProductType::Consumable;
    IAp::ProfitType ProfitType = IAp::ProfitType::None;
    int Type = 0;        // an IAp::Currency value
    float Value = 0.f;   // amount granted; VIP: days
    double Price = 0.0;  // the table price

    // The store id on the running platform; "" (logged) on a platform without a store.
    std::string GetKeyForPlatform() const;
    // The table price in exact cents, as stores and purchase logs take prices.
    engine::sdk::Decimal PriceDecimal() const;
};

class InApProducts {
  public:
    InApProducts() = delete;

    // The nine products, built once on first use, in table order.
    static const std::vector<Product>& Products();
    // The first product whose store id on this platform is `productKey`, or null.
    static const Product* GetProduct(std::string_view productKey);
};

}  // namespace Script::IAp
