#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/sdk/Analytics.h"

namespace Script::IAp {

// The game's side of a completed store purchase: the product looked up by its store id, reported with its
// receipt to the backend (which grants it), and the purchase events once the backend accepted it.
class InApPurchaseSuccess {
  public:
    InApPurchaseSuccess() = delete;

    // `isoCode` is not used: the purchase log always names the US dollar.
    static engine::Task<> Success(std::string productKey, std::string localizedPriceString,
                                  engine::sdk::Decimal localizedPrice, std::string isoCode,
                                  std::string receipt);
};

}  // namespace Script::IAp
