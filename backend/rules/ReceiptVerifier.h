#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace backend::rules {

struct VerifiedReceipt {
    std::string transactionId{};   // unique per store purchase
    std::string storeProductId{};  // the platform's product id ("vip_7")
};

// Checks a store receipt. A real deployment asks the store server to server; the local implementation
// accepts only receipts signed by the in-app store stand-in.
class ReceiptVerifier {
  public:
    virtual ~ReceiptVerifier() = default;
    virtual std::optional<VerifiedReceipt> Verify(std::string_view receipt) const = 0;
};

class LocalReceiptVerifier final : public ReceiptVerifier {
  public:
    explicit LocalReceiptVerifier(std::string secret) : _secret(std::move(secret)) {}
    std::optional<VerifiedReceipt> Verify(std::string_view receipt) const override;

  private:
    std::string _secret;
};

}  // namespace backend::rules
