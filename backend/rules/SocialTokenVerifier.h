#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace backend::rules {

// Checks a social-network login for the account link. A real deployment asks the network server to
// server; the local implementation accepts only tokens signed by the social SDK stand-in.
class SocialTokenVerifier {
  public:
    virtual ~SocialTokenVerifier() = default;
    // The network's user id the token was issued to; nothing when the token is not genuine.
    virtual std::optional<std::string> UserOf(std::string_view accessToken) const = 0;
};

class LocalSocialTokenVerifier final : public SocialTokenVerifier {
  public:
    explicit LocalSocialTokenVerifier(std::string secret) : _secret(std::move(secret)) {}
    std::optional<std::string> UserOf(std::string_view accessToken) const override;

  private:
    std::string _secret;
};

}  // namespace backend::rules
