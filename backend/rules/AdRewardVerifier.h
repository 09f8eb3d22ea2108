#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/rules/ApiError.h"

namespace backend::rules {

// Checks the confirmation that a rewarded video was watched to its end. A real deployment takes the ad
// network's server-to-server callback; the local implementation accepts only confirmations signed by the
// ad network stand-in.
class AdRewardVerifier {
  public:
    virtual ~AdRewardVerifier() = default;
    // The network's id of the reward; nothing when the confirmation is not genuine.
    virtual std::optional<std::string> RewardOf(std::string_view confirmation) const = 0;
};

class LocalAdRewardVerifier final : public AdRewardVerifier {
  public:
    explicit LocalAdRewardVerifier(std::string secret) : _secret(std::move(secret)) {}
    std::optional<std::string> RewardOf(std::string_view confirmation) const override;

  private:
    std::string _secret;
};

// The refusals of a confirmation: one that is not genuine, and one that paid before.
inline ApiError AdNotConfirmed() {
    return Fail(ErrorCode::NotYours, "the ad reward confirmation was refused", "Ad not confirmed");
}
inline ApiError AdRewardedBefore() {
    return Fail(ErrorCode::Conflict, "the ad reward confirmation was used before",
                "This ad was rewarded already");
}

}  // namespace backend::rules
