#pragma once

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// Purchases and the small rewards of the shop screens.
// - In-app purchase: the receipt is checked (ReceiptVerifier), the grant is the server's table entry of
//   the product `key`, and a store transaction is granted once; a resent report (same request id, or
//   the same transaction under a new id) answers the profile without a second grant. A report that can
//   never be granted (forged receipt, unknown product, a receipt of another product or player) is
//   refused with PurchaseNeverGranted, so the client stops resending it.
// - Rate-us: one reward per profile. Rewarded ad: only against the ad network's signed confirmation,
//   one reward per request id and per confirmation, at most a few a day.
class StoreRules {
  public:
    explicit StoreRules(RulesContext& context) : _context(context) {}

    Outcome<Script::Profile::GetProfileResponseDto> ApplyPurchase(
        const Credentials& credentials, const Script::Profile::Dto::InApPurchaseSuccessRequestDto& request);
    Outcome<Script::Profile::Dto::InApPurchasePrepareResponseDto> PreparePurchase(
        const Credentials& credentials, const Script::Profile::Dto::InApPurchasePrepareRequestDto& request);
    Outcome<Script::Profile::RateUsResponse> RateUs(const Credentials& credentials,
                                                    const Script::Profile::Dto::RateUsRequestDto& request);
    Outcome<Script::Profile::ShowAdSuccessResponse> ShowAd(
        const Credentials& credentials, const Script::Profile::Dto::ShowAdSuccessRequestDto& request);

  private:
    RulesContext& _context;
};

}  // namespace backend::rules
