/*
 * Keeps the table of what the shop can grant as one static list and answers two questions about
 * it: which entry a reported key names, and whether a receipt's store id belongs to that entry. A
 * caller finds the product by key first, since the id check needs it.
 */
#include "backend/rules/StoreProducts.h"

#include "backend/rules/Economy.h"

namespace backend::rules {

const std::vector<StoreProducts::Product>& StoreProducts::All() {
    // Built on the first call and constant afterwards, so the pointers ByKey hands out stay valid
    // between requests.
    static const std::vector<Product> products{
        {"game_vip_7", "vip_7", "", Grant::Vip, Economy::VipPurchaseSeconds},
        {"game_currency_silver_10k", "game_currency_silver_10k", "", Grant::Soft, 10000},
        {"game_currency_silver_50k", "game_currency_silver_50k", "", Grant::Soft, 50000},
        {"game_currency_silver_150k", "game_currency_silver_150k", "", Grant::Soft, 150000},
        {"game_currency_silver_100k_offer", "game_currency_silver_100k_offer", "", Grant::Soft, 100000},
        {"game_currency_gold_300", "game_currency_gold_300", "", Grant::Hard, 300},
        {"game_currency_gold_1000", "game_currency_gold_1000", "", Grant::Hard, 1000},
        {"game_currency_gold_2000", "game_currency_gold_2000", "", Grant::Hard, 2000},
        {"game_currency_gold_2000_offer", "game_currency_gold_2000_offer", "", Grant::Hard, 2000},
    };
    return products;
}

const StoreProducts::Product* StoreProducts::ByKey(std::string_view key) {
    for (const Product& product : All()) {
        if (product.key == key) {
            return &product;
        }
    }
    return nullptr;
}

bool StoreProducts::IsStoreIdOf(const Product& product, std::string_view storeProductId) {
    // The empty test is needed because iosStoreId is empty in every row, so an empty receipt id
    // would match any product. For the first row "vip_7" passes, but the backend key "game_vip_7"
    // does not.
    return !storeProductId.empty() &&
           (storeProductId == product.androidStoreId || storeProductId == product.iosStoreId);
}

}  // namespace backend::rules
