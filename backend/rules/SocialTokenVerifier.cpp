/*
 * Accepts a social login by checking its signature locally with the configured secret, contacting
 * no network.
 */
#include "backend/rules/SocialTokenVerifier.h"

#include "backend/rules/StandInSigner.h"

namespace backend::rules {

std::optional<std::string> LocalSocialTokenVerifier::UserOf(std::string_view accessToken) const {
    return StandInSigner::VerifySocialToken(_secret, accessToken);
}

}  // namespace backend::rules
