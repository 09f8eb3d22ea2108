#pragma once

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace backend::rules
