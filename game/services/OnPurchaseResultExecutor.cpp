/*
 * Handles the two outcomes of a store purchase and brings the hangar up to date after either. A
 * success waits for the backend step and its analytics first, a failure is only logged, and both
 * then end in AfterResult.
 */
#include "game/services/OnPurchaseResultExecutor.h"

#include "engine/core/Log.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiSystem.h"
#include "game/services/InApPurchaseSuccess.h"

namespace Script::IAp {

// Success returns normally for an unknown product or a refused receipt too, so the redraw and menu
// change follow those cases as well.
engine::Task<> OnPurchaseResultExecutor::OnPurchaseSuccess(engine::sdk::StoreProduct product) {
    engine::Log::Warning("[OnPurchaseResultExecutor] Buy product " + product.storeId + " success.");
    co_await InApPurchaseSuccess::Success(product.storeId, product.localizedPriceString,
                                          product.localizedPrice, product.isoCurrencyCode, product.receipt);
    AfterResult();
}

void OnPurchaseResultExecutor::OnPurchaseFail(const engine::sdk::StoreProduct& product,
                                              const std::string& reason) {
    engine::Log::Error("[OnPurchaseResultExecutor] Buy product {0} fail. Reason: {1}.", product.storeId,
                       reason);
    AfterResult();
}

void OnPurchaseResultExecutor::AfterResult() {
    Ui::Hangar::MainScreen::ProfileValues::Invalidate();
    if (ChangeUiToMainMenu) {
        Ui::Screens::UiSystem::TryChangeState(Ui::Screens::UiScreens::MainMenu);
    }
}

}  // namespace Script::IAp
