#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/sdk/InAppStore.h"

namespace Script::IAp {

// Receives the store client's purchase results in the hangar: the scene binds the store purchase
// buttons' success and failure events to the two handlers.
class OnPurchaseResultExecutor : public engine::Component {
  public:
    // Scene-set: return to the main menu after a purchase result.
    bool ChangeUiToMainMenu = true;

    engine::Task<> OnPurchaseSuccess(engine::sdk::StoreProduct product);
    void OnPurchaseFail(const engine::sdk::StoreProduct& product, const std::string& reason);

  private:
    // Redraw, then the main menu when asked.
    void AfterResult();
};

}  // namespace Script::IAp
