/*
 * Turns a completed store purchase into a grant and its analytics. The product is looked up by
 * key, the receipt goes to the profile provider, and only its acceptance leads on to the
 * PurchaseCompleted event and the Facebook purchase record. An unknown key or a refusal ends the
 * task early with nothing sent to analytics.
 */
#include "game/services/InApPurchaseSuccess.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/profile/ProfileProvider.h"
#include "game/services/AnalyticsManagers.h"
#include "game/services/InApProducts.h"

namespace Script::IAp {

// The strings are taken by value because the coroutine suspends below and still reads them
// afterwards.
engine::Task<> InApPurchaseSuccess::Success(std::string productKey, std::string localizedPriceString,
                                            engine::sdk::Decimal localizedPrice, std::string /*isoCode*/,
                                            std::string receipt) {
    const Product* found = InApProducts::GetProduct(productKey);
    if (found == nullptr) {
        engine::Log::Error(
            "[InApPurchaseSuccess] Success(). Can't find product with key '{0}' for platform '{1}'.",
            productKey, engine::PlatformName(engine::Application::Platform()));
        co_return;
    }
    // Copied so that the fields read after the wait do not depend on the pointer the lookup gave.
    const Product product = *found;
    const bool ok =
        co_await Profile::ProfileProvider::Instance().InApPurchaseSuccess(product, std::move(receipt));
    if (!ok) {
        co_return;
    }
    AnalyticsManager::AnalyticsManagers::EventData data;
    data.Add("productKey", productKey);
    data.Add("localizedPriceString", localizedPriceString);
    data.Add("localizedPrice", localizedPrice);
    data.Add("profitType", AnalyticsManager::AnalyticsManagers::EnumParam(product.ProfitType));
    data.Add("profitCount", product.Value);
    AnalyticsManager::AnalyticsManagers::AppendPlayerValues(data);
    AnalyticsManager::AnalyticsManagers::SendEvent("PurchaseCompleted", data);
    // Takes the product's own price, since localizedPrice is in the buyer's store currency while
    // the code passed here is fixed.
    AnalyticsManager::AnalyticsManagers::FbTrackPurchase(product.GetKeyForPlatform(), product.PriceDecimal(),
                                                         "840");
}

}  // namespace Script::IAp
