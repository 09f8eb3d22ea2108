/*
 * Pays out purchases, the rate-us reward and ad rewards, each through one write session opened
 * from the caller's credentials. A handler first looks for an earlier use of the request, receipt
 * or reward, credits only when there is none, reads the answer back through the same transaction
 * and commits last. Returning before the commit drops the transaction, so a refusal leaves neither
 * coins nor used-up ids behind. PreparePurchase opens a read session and changes nothing.
 */
#include "backend/rules/StoreRules.h"

#include <algorithm>
#include <limits>

#include "backend/BackendLog.h"
#include "backend/rules/AdRewardVerifier.h"
#include "backend/rules/CallerSession.h"
#include "backend/rules/Economy.h"
#include "backend/rules/ProfileView.h"
#include "backend/rules/StoreProducts.h"

namespace backend::rules {

using namespace Script::Profile;
using namespace Script::Profile::Dto;

namespace {

constexpr std::size_t MaxRequestIdLength = 64;

// The length is counted in bytes: 64 pass, 65 do not. Callers choose the refusal, which is final
// for a purchase report and a plain bad request for the rewards.
bool IsRequestId(std::string_view id) {
    return !id.empty() && id.size() <= MaxRequestIdLength;
}

ApiError BadRequestId() {
    return Fail(ErrorCode::BadRequest, "id must be 1 to 64 characters", "Bad request");
}

// The report can never be granted, so the client stops resending it.
ApiError NeverGranted(std::string developerMsg) {
    return Fail(ErrorCode::PurchaseNeverGranted, std::move(developerMsg), "Purchase not confirmed");
}

// Changes the balance or the VIP time only. The caller must record the purchase in the same
// transaction and commit, or a resent receipt would be paid again.
void Grant(CallerSession& session, const StoreProducts::Product& product, int64_t now) {
    switch (product.grant) {
        case StoreProducts::Grant::Vip: {
            // Time bought on top of time left: a second week starts when the first ends.
            storage::ProfileRow& profile = session.Profile();
            // Taking the later of the two times keeps expired VIP from swallowing the purchase.
            // With now 1000 and amount 600, vipUntil 1500 becomes 2100, while vipUntil 200 becomes
            // 1600.
            profile.vipUntil = std::max(profile.vipUntil, now) + product.amount;
            session.Tx().SaveProfile(profile);
            break;
        }
        case StoreProducts::Grant::Soft:
            // The cast loses nothing for the amounts in the product table, the largest of which is
            // 150000; a new entry must also fit 32 bits.
            session.Tx().Credit(session.ProfileId(), Economy::Soft, static_cast<int32_t>(product.amount));
            break;
        case StoreProducts::Grant::Hard:
            session.Tx().Credit(session.ProfileId(), Economy::Hard, static_cast<int32_t>(product.amount));
            break;
    }
}

}  // namespace

Outcome<GetProfileResponseDto> StoreRules::ApplyPurchase(const Credentials& credentials,
                                                         const InApPurchaseSuccessRequestDto& request) {
    // Every refusal of the report itself is final (460); what depends on the moment (the token, the
    // version, the storage) keeps its own code and the client keeps the report for a later start.
    if (!IsRequestId(request.id)) {
        return NeverGranted("id must be 1 to 64 characters");
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();
    // Shared by a first grant and by resends. The profile is read through the still open
    // transaction, so the answer already shows what was just granted.
    const auto answer = [&]() -> Outcome<GetProfileResponseDto> {
        auto response = ProfileView::Response(session.Tx(), session.ProfileId(), credentials.token, now);
        session.Commit();
        return response;
    };

    // Checked only after the session has opened, so a report with a bad token gets the session's
    // error and not a final refusal.
    const auto receipt = _context.receipts.Verify(request.receipt);
    if (!receipt.has_value()) {
        return NeverGranted("the store receipt was refused");
    }
    const StoreProducts::Product* product = StoreProducts::ByKey(request.key);
    if (product == nullptr) {
        return NeverGranted("no product has this key");
    }
    // Ties the key the client chose to what was paid for: a receipt for "game_currency_gold_300"
    // cannot be reported under "game_currency_gold_2000".
    if (!StoreProducts::IsStoreIdOf(*product, receipt->storeProductId)) {
        return NeverGranted("the receipt is for another product");
    }
    // A resent report (its answer was lost) answers as the first did. Another receipt under a used
    // request id is refused, but not for good: the client keeps the report, which is never lost.
    if (const auto used = session.Tx().FindPurchaseByRequest(session.ProfileId(), request.id)) {
        if (used->transactionId == receipt->transactionId) {
            return answer();
        }
        BackendLog::Warning(
            "purchase report {} of profile {}: the request id was granted for another receipt", request.id,
            session.ProfileId());
        return Fail(ErrorCode::Conflict, "the request id was used for another receipt",
                    "Purchase not confirmed");
    }
    // The lookup by request id covers one profile; this one covers all profiles. It catches the
    // same receipt sent again under a new request id, which gets the current profile without a
    // second grant.
    if (const auto earlier = session.Tx().FindPurchaseByTransaction(receipt->transactionId)) {
        if (earlier->profileId != session.ProfileId()) {
            return NeverGranted("the receipt was granted to another player");
        }
        return answer();
    }
    Grant(session, *product, now);
    // Both ids are stored beside the grant, so the two lookups above find them next time. Grant
    // and record commit together or not at all.
    session.Tx().InsertPurchase(
        {receipt->transactionId, session.ProfileId(), request.id, std::string(product->key), now});
    return answer();
}

// Any request succeeds once the session opens, with an empty answer. A read session needs no
// commit.
Outcome<InApPurchasePrepareResponseDto> StoreRules::PreparePurchase(
    const Credentials& credentials, const InApPurchasePrepareRequestDto& /*request*/) {
    auto opened = CallerSession::Read(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    return InApPurchasePrepareResponseDto{};
}

Outcome<RateUsResponse> StoreRules::RateUs(const Credentials& credentials, const RateUsRequestDto& request) {
    if (!IsRequestId(request.id)) {
        return BadRequestId();
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();
    // The order matters: a resent id stops at the first test, and a new id from a profile already
    // rewarded stops at the claim. Period 0 is the same for every call, which makes the claim once
    // per profile and not once per day. Either way the caller gets the current wallets, not an
    // error.
    if (session.Tx().TryRecordRequest("rate_us", session.ProfileId(), request.id, now) &&
        session.Tx().TryClaim("rate_us", 0, session.ProfileId(), now)) {
        session.Tx().Credit(session.ProfileId(), Economy::Soft, Economy::RateUsReward);
    }
    RateUsResponse response{ProfileView::Wallets(session.Tx(), session.ProfileId())};
    session.Commit();
    return response;
}

Outcome<ShowAdSuccessResponse> StoreRules::ShowAd(const Credentials& credentials,
                                                  const ShowAdSuccessRequestDto& request) {
    if (!IsRequestId(request.id)) {
        return BadRequestId();
    }
    // The client's word that an ad was watched is worth nothing: only the ad network's signed
    // confirmation pays, and each confirmation once.
    const auto reward = _context.adRewards.RewardOf(request.confirmation);
    if (!reward.has_value()) {
        return AdNotConfirmed();
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();
    // A resent id skips the whole block and answers with the wallets. Without this test first, the
    // resend would find its own reward already used and be refused.
    if (session.Tx().TryRecordRequest("show_ad", session.ProfileId(), request.id, now)) {
        if (!session.Tx().TryUseAdReward(*reward, session.ProfileId(), now)) {
            return AdRewardedBefore();
        }
        const int64_t today = Economy::DayOf(now);
        // The counter is kept per day number, so a new day starts from 0. It is read before it is
        // raised: if the cap were 5, the fifth ad would read 4 and be paid, and the sixth would
        // read 5 and be refused. That refusal also rolls back the request id and the reward use
        // recorded above.
        if (session.Tx().ReadCounter("ads", today, session.ProfileId()) >= Economy::MaxAdsPerDay) {
            return Fail(ErrorCode::RateLimited, "the day's ad rewards are used up",
                        "No more ad rewards today");
        }
        session.Tx().AddToCounter("ads", today, session.ProfileId(), 1);
        session.Tx().Credit(session.ProfileId(), Economy::Soft, Economy::AdReward);
    }
    ShowAdSuccessResponse response{ProfileView::Wallets(session.Tx(), session.ProfileId())};
    session.Commit();
    return response;
}

}  // namespace backend::rules
