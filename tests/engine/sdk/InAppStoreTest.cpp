/*
 * Drives the in-app store's purchase flow, directly and through a UI button, and checks its
 * receipts with the backend's own verifier. A purchase returns an outcome: without a failure
 * reason it carries a receipt signed with the store's secret, and with one nothing is completed.
 * Requests and completions are logged separately in one shared store, which the fixture resets
 * around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/rules/StandInSigner.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/InAppStore.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/Button.h"

namespace {

using engine::sdk::Decimal;
using engine::sdk::InAppStore;
using engine::sdk::StoreProduct;
namespace Signer = backend::rules::StandInSigner;

class InAppStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InAppStore::Reset();
        InAppStore::Instance().SetCatalogue(
            {{"vip_7", Decimal::Parse("7.99")}, {"gold_300", Decimal::Parse("2.99")}});
    }
    void TearDown() override { InAppStore::Reset(); }
};

TEST_F(InAppStoreTest, APurchaseCarriesAReceiptTheBackendsCheckAccepts) {
    // The secret has to be in place before the purchase, because the receipt is signed with it.
    InAppStore::Instance().SetSecret("shared-secret");
    const InAppStore::Outcome first = InAppStore::Instance().Purchase("vip_7");
    const InAppStore::Outcome second = InAppStore::Instance().Purchase("vip_7");
    ASSERT_FALSE(first.failureReason.has_value());
    EXPECT_EQ(first.product.localizedPrice, Decimal::Parse("7.99"));
    EXPECT_EQ(first.product.localizedPriceString, "$7.99");
    EXPECT_EQ(first.product.isoCurrencyCode, "USD");
    const auto receipt = Signer::VerifyReceipt("shared-secret", first.product.receipt);
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->storeProductId, "vip_7");
    EXPECT_EQ(receipt->transactionId, first.product.transactionId);
    EXPECT_NE(first.product.transactionId, second.product.transactionId)
        << "each purchase is its own transaction";
    // A receipt checked with the wrong secret gives an empty optional, not an exception.
    EXPECT_FALSE(Signer::VerifyReceipt("another-secret", first.product.receipt).has_value());
    EXPECT_EQ(InAppStore::Instance().Completed().size(), 2u);
}

TEST_F(InAppStoreTest, TheDefaultSecretIsTheBackendStandInsDefault) {
    // No secret is set here, so the receipt is signed with the one that SetUp's reset leaves in
    // place.
    const InAppStore::Outcome outcome = InAppStore::Instance().Purchase("gold_300");
    EXPECT_TRUE(Signer::VerifyReceipt(InAppStore::DefaultSecret, outcome.product.receipt).has_value());
}

TEST_F(InAppStoreTest, UnknownProductsAndSteeredFailuresCompleteNothing) {
    // The steered failure is used up by one purchase, so the same product succeeds on the second
    // try.
    InAppStore::Instance().FailNextPurchase("UserCancelled");
    EXPECT_EQ(InAppStore::Instance().Purchase("vip_7").failureReason, "UserCancelled");
    EXPECT_FALSE(InAppStore::Instance().Purchase("vip_7").failureReason.has_value())
        << "only the next one fails";
    for (const char* id : {"free_money", "", "vip.7"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(InAppStore::Instance().Purchase(id).failureReason,
                  std::string(InAppStore::UnknownProductReason));
    }
    // Five requests are the steered failure, the one success and the three unknown ids; just the
    // success counts as completed.
    EXPECT_EQ(InAppStore::Instance().Requested().size(), 5u);
    EXPECT_EQ(InAppStore::Instance().Completed().size(), 1u);
}

TEST_F(InAppStoreTest, AButtonClickRaisesTheOutcomeOfItsProduct) {
    engine::testing::SteppedRuntime runtime;
    engine::GameObject& object = engine::GameObject::CreateUi("Buy");
    auto& button = object.AddComponent<engine::ui::Button>();
    auto& store = object.AddComponent<engine::sdk::StorePurchaseButton>();
    store.productId = "gold_300";
    std::string completed;
    std::string failed;
    // The listeners append instead of assigning, so an outcome raised twice would read
    // "gold_300gold_300" and fail the comparison.
    store.onPurchaseComplete.AddListener([&](const StoreProduct& product) { completed += product.storeId; });
    store.onPurchaseFailed.AddListener([&](const StoreProduct& product, const std::string& reason) {
        failed += product.storeId + ":" + reason;
    });
    // Lets the new components go through a frame before a click reaches them.
    runtime.StepFrames(1);

    button.Press();
    EXPECT_EQ(completed, "gold_300");
    // The same button and listeners are reused, so the failure has to arrive at the other event,
    // with the product id still filled in.
    InAppStore::Instance().FailNextPurchase("NetworkUnavailable");
    button.Press();
    EXPECT_EQ(failed, "gold_300:NetworkUnavailable");
}

}  // namespace
