#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/StandInSecret.h"
#include "engine/ui/UiEvent.h"

// A stand-in for the in-app store client of a mobile platform. It reaches no real store: a purchase of
// a product of its catalogue completes at once with a receipt signed as the game backend's local store
// check expects ("rc1." transaction "." store id "." HMAC-SHA256), under a signing secret that is a
// setting (GAME_SDK_SECRET, else the same default as the backend's stand-in). It can be steered to fail
// the next purchase with a reason, and it records every purchase asked of it. Main thread only.
namespace engine::sdk {

// What the store hands over about a completed purchase.
struct StoreProduct {
    std::string storeId;
    std::string localizedPriceString;
    Decimal localizedPrice;
    std::string isoCurrencyCode;
    std::string transactionId;
    std::string receipt;
};

// One product of the store's catalogue.
struct StoreCatalogueEntry {
    std::string storeId;
    Decimal price;
    std::string isoCurrencyCode = "USD";
};

class InAppStore {
  public:
    static constexpr std::string_view DefaultSecret = DefaultStandInSecret;
    static constexpr std::string_view UnknownProductReason = "ProductUnavailable";

    static InAppStore& Instance();
    // An empty catalogue, no recorded purchases, nothing steered, the secret read again (tests).
    static void Reset();

    void SetCatalogue(std::vector<StoreCatalogueEntry> catalogue);
    const std::vector<StoreCatalogueEntry>& Catalogue() const { return _catalogue; }
    const StoreCatalogueEntry* Find(std::string_view storeId) const;

    void SetSecret(std::string secret) { _secret = std::move(secret); }

    // The next purchase fails with this reason.
    void FailNextPurchase(std::string reason) { _nextFailure = std::move(reason); }

    struct Outcome {
        StoreProduct product;
        // Set when the purchase failed.
        std::optional<std::string> failureReason;
    };
    // Pays for one unit of the product: a new transaction with its signed receipt, or a failure (a
    // product outside the catalogue, or a steered failure).
    Outcome Purchase(std::string_view storeId);

    // The store ids of every purchase asked, in order, failed ones included.
    const std::vector<std::string>& Requested() const { return _requested; }
    // The transactions that completed.
    const std::vector<StoreProduct>& Completed() const { return _completed; }

  private:
    InAppStore();

    std::vector<StoreCatalogueEntry> _catalogue;
    std::string _secret;
    std::optional<std::string> _nextFailure;
    std::vector<std::string> _requested;
    std::vector<StoreProduct> _completed;
};

// A purchase button of the store client, placed in a scene with its product's store id, on an object
// with an engine::ui::Button. A click buys through the stand-in and raises one of the two events.
class StorePurchaseButton : public Component {
  public:
    // Scene-set.
    std::string productId;

    ui::UiEvent<const StoreProduct&> onPurchaseComplete;
    ui::UiEvent<const StoreProduct&, const std::string&> onPurchaseFailed;

    // What a click does.
    void Purchase();

    void Start() override;
    void OnDestroy() override;

  private:
    int _clickListener = -1;
};

}  // namespace engine::sdk
