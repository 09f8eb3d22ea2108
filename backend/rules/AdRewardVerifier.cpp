/*
 * Hands the confirmation and the secret held here to StandInSigner and returns its answer
 * unchanged.
 */
#include "backend/rules/AdRewardVerifier.h"

#include "backend/rules/StandInSigner.h"

namespace backend::rules {

std::optional<std::string> LocalAdRewardVerifier::RewardOf(std::string_view confirmation) const {
    return StandInSigner::VerifyAdReward(_secret, confirmation);
}

}  // namespace backend::rules
