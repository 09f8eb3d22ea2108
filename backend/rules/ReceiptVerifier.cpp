/*
 * Accepts a receipt only when StandInSigner verifies it with the configured secret, then passes on
 * its transaction and product ids.
 */
#include "backend/rules/ReceiptVerifier.h"

#include "backend/rules/StandInSigner.h"

namespace backend::rules {

std::optional<VerifiedReceipt> LocalReceiptVerifier::Verify(std::string_view receipt) const {
    const auto verified = StandInSigner::VerifyReceipt(_secret, receipt);
    if (!verified.has_value()) {
        return std::nullopt;
    }
    return VerifiedReceipt{verified->transactionId, verified->storeProductId};
}

}  // namespace backend::rules
