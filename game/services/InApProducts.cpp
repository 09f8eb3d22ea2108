/*
 * Holds the fixed table of store products, finds a row by its store id and turns a row's price
 * into cents. Products builds the table through Row on its first call; GetProduct walks it and
 * compares each row's id for the running platform. The pointers it returns lead into that static
 * table, so callers do not own them.
 */
#include "game/services/InApProducts.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Script::IAp {

namespace {

// KeyIos and ConsumableType are not parameters, so each row keeps their defaults.
Product Row(std::string keyBackend, std::string keyAndroid, IAp::ProfitType profitType, Currency type,
            float value, double price) {
    Product product;
    product.KeyBackend = std::move(keyBackend);
    product.KeyAndroid = std::move(keyAndroid);
    product.ProfitType = profitType;
    product.Type = static_cast<int>(type);
    product.Value = value;
    product.Price = price;
    return product;
}

}  // namespace

std::string Product::GetKeyForPlatform() const {
    const engine::RuntimePlatform platform = engine::Application::Platform();
    switch (platform) {
        case engine::RuntimePlatform::Android:
        // Windows builds and the editor look products up by their Android ids.
        case engine::RuntimePlatform::WindowsPlayer:
        case engine::RuntimePlatform::WindowsEditor:
            return KeyAndroid;
        case engine::RuntimePlatform::IPhonePlayer:
        case engine::RuntimePlatform::OSXPlayer:
            return KeyIos;
        default:
            engine::Log::Warning("[InApProducts] GetKeyForPlatform(). Not implemented platform {0}.",
                                 engine::PlatformName(platform));
            return {};
    }
}

engine::sdk::Decimal Product::PriceDecimal() const {
    // Rounding matters because most such prices have no exact binary form: the product can land
    // just below the whole cent, and a plain cast would drop one. 7.99 gives 799 with 2 decimal
    // places.
    return {static_cast<std::int64_t>(std::llround(Price * 100.0)), 2};
}

const std::vector<Product>& InApProducts::Products() {
    // In the VIP row alone the two keys differ: on Android the lookup takes "vip_7", while the
    // backend key is "game_vip_7".
    static const std::vector<Product> products{
        Row("game_vip_7", "vip_7", ProfitType::Vip, Currency::VipDay, 7.f, 7.99),
        Row("game_currency_silver_10k", "game_currency_silver_10k", ProfitType::Currency, Currency::Coin,
            10000.f, 2.99),
        Row("game_currency_silver_50k", "game_currency_silver_50k", ProfitType::Currency, Currency::Coin,
            50000.f, 9.99),
        Row("game_currency_silver_150k", "game_currency_silver_150k", ProfitType::Currency, Currency::Coin,
            150000.f, 14.99),
        Row("game_currency_silver_100k_offer", "game_currency_silver_100k_offer", ProfitType::Currency,
            Currency::Coin, 100000.f, 9.99),
        Row("game_currency_gold_300", "game_currency_gold_300", ProfitType::Currency, Currency::Hard, 300.f,
            2.99),
        Row("game_currency_gold_1000", "game_currency_gold_1000", ProfitType::Currency, Currency::Hard,
            1000.f, 9.99),
        Row("game_currency_gold_2000", "game_currency_gold_2000", ProfitType::Currency, Currency::Hard,
            2000.f, 14.99),
        Row("game_currency_gold_2000_offer", "game_currency_gold_2000_offer", ProfitType::Currency,
            Currency::Hard, 2000.f, 9.99),
    };
    return products;
}

const Product* InApProducts::GetProduct(std::string_view productKey) {
    for (const Product& product : Products()) {
        // The id is worked out anew for each row, so on an unhandled platform a search for a
        // non-empty key logs nine warnings and ends in null.
        if (product.GetKeyForPlatform() == productKey) {
            return &product;
        }
    }
    return nullptr;
}

}  // namespace Script::IAp
