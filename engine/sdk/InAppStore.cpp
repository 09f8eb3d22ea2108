/*
 * Completes or refuses purchases in memory and lets a scene button trigger them. A click calls
 * StorePurchaseButton::Purchase, which asks the shared store and raises one of two events straight
 * away. The store looks the product up in its catalogue, signs a receipt and keeps the finished
 * transaction. The catalogue has to be set before buying, since a new store starts with an empty
 * one.
 */
#include "engine/sdk/InAppStore.h"

#include <memory>

#include "backend/rules/StandInSigner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"

namespace engine::sdk {

namespace {

// Holding the store in a pointer lets Reset destroy it and the next Instance() build a new one;
// references obtained earlier dangle after that.
std::unique_ptr<InAppStore>& Slot() {
    static std::unique_ptr<InAppStore> instance;
    return instance;
}

}  // namespace

InAppStore::InAppStore() : _secret(StandInSecretSetting()) {}

InAppStore& InAppStore::Instance() {
    std::unique_ptr<InAppStore>& instance = Slot();
    if (!instance) {
        instance.reset(new InAppStore());
    }
    return *instance;
}

void InAppStore::Reset() {
    Slot().reset();
}

void InAppStore::SetCatalogue(std::vector<StoreCatalogueEntry> catalogue) {
    _catalogue = std::move(catalogue);
}

const StoreCatalogueEntry* InAppStore::Find(std::string_view storeId) const {
    for (const StoreCatalogueEntry& entry : _catalogue) {
        if (entry.storeId == storeId) {
            return &entry;
        }
    }
    return nullptr;
}

InAppStore::Outcome InAppStore::Purchase(std::string_view storeId) {
    _requested.emplace_back(storeId);
    Outcome outcome;
    outcome.product.storeId = std::string(storeId);
    // A steered failure is used up by one purchase and comes before the catalogue check, so even
    // an unknown product id consumes it.
    if (_nextFailure) {
        outcome.failureReason = std::move(*_nextFailure);
        _nextFailure.reset();
        return outcome;
    }
    const StoreCatalogueEntry* entry = Find(storeId);
    // A receipt's parts are ids of a restricted alphabet; an id outside it is no product of a store.
    if (entry == nullptr || !backend::rules::StandInSigner::IsPart(storeId)) {
        outcome.failureReason = std::string(UnknownProductReason);
        return outcome;
    }
    StoreProduct& product = outcome.product;
    product.localizedPrice = entry->price;
    product.isoCurrencyCode = entry->isoCurrencyCode;
    product.localizedPriceString = "$" + entry->price.ToString();
    // The receipt is signed over the transaction id, so the id has to be set first.
    product.transactionId = "txn-" + NewGuid();
    product.receipt = backend::rules::StandInSigner::SignReceipt(_secret, product.transactionId, storeId);
    _completed.push_back(product);
    return outcome;
}

void StorePurchaseButton::Start() {
    auto* button = GetComponent<ui::Button>();
    if (button == nullptr) {
        Log::Error("[StorePurchaseButton] {0} has no Button: it cannot be pressed", GetGameObject().Name());
        return;
    }
    // The Ref lets a click that arrives after this component is gone do nothing.
    _clickListener = button->OnClick().AddListener([self = Ref<StorePurchaseButton>(this)] {
        if (self) {
            self->Purchase();
        }
    });
}

void StorePurchaseButton::OnDestroy() {
    // The listener id stays -1 if Start never ran or found no button, and then there is nothing to
    // remove.
    if (auto* button = GetComponent<ui::Button>(); button != nullptr && _clickListener >= 0) {
        button->OnClick().RemoveListener(_clickListener);
    }
}

void StorePurchaseButton::Purchase() {
    const InAppStore::Outcome outcome = InAppStore::Instance().Purchase(productId);
    if (outcome.failureReason) {
        onPurchaseFailed.Invoke(outcome.product, *outcome.failureReason);
    } else {
        onPurchaseComplete.Invoke(outcome.product);
    }
}

}  // namespace engine::sdk
