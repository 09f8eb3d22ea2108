/*
 * Answers the profile requests; a successful one returns the profile view built through the
 * request's transaction. Load only reads: it first looks for an answer kept under the token hash
 * and the storage's write generation, and opens a read transaction when there is none. Import has
 * no known caller, so it runs its own write transaction from the resend lookup to the commit. The
 * other requests open a CallerSession, check, change the session's profile row, save it and end in
 * AnswerWithProfile, which commits. Refusals return before the commit. The kept answers and the
 * two import limiters live as long as the AuthRules object and are shared by its calls.
 */
#include "backend/rules/AuthRules.h"

#include <algorithm>
#include <array>

#include <openssl/sha.h>

#include "backend/rules/Authentication.h"
#include "backend/rules/CallerSession.h"
#include "backend/rules/Economy.h"
#include "backend/rules/NameRule.h"
#include "backend/rules/ProfileView.h"
#include "backend/rules/QuestRules.h"
#include "backend/rules/Tokens.h"

namespace backend::rules {

using namespace Script::Profile;

namespace {

// Negative input becomes 0 and input above the maximum becomes the maximum: with 100000, -5 gives
// 0 and 120000 gives 100000. The maximum must not be negative, because std::clamp needs ordered
// bounds.
int32_t ClampCount(int32_t value, int32_t max) {
    return std::clamp(value, 0, max);
}

// A name no other profile has: the imported one when the name rule allows it, else a generated one;
// nothing when no free name was found.
std::optional<std::string> FreeName(storage::Transaction& transaction, const std::string& imported) {
    // The 0 stands where ChangeName passes the caller's profile id: an import has no profile yet.
    // A taken or unacceptable name does not fail the import, it only leads on to a generated one.
    if (NameRule::IsAcceptableImported(imported) && !transaction.IsNameTaken(imported, 0)) {
        return imported;
    }
    return NameRule::FreeGenerated([&](std::string_view name) { return transaction.IsNameTaken(name, 0); });
}

// Call this after SaveProfile: the view gets the transaction and the profile id, not the session's
// row, so a change left unsaved in that row is not passed on. The commit comes last, so an
// exception while building the view leaves the request uncommitted.
Outcome<GetProfileResponseDto> AnswerWithProfile(CallerSession& session, int64_t now) {
    auto response = ProfileView::Response(session.Tx(), session.ProfileId(), session.Caller().token, now);
    session.Commit();
    return response;
}

}  // namespace

Outcome<GetProfileResponseDto> AuthRules::Load(const Credentials& credentials) {
    // An absent or malformed token ends the request before the cache or the storage is asked.
    const auto tokenHash = Authentication::TokenHashOf(credentials);
    if (!tokenHash.has_value()) {
        return Fail(ErrorCode::NotFound, "no profile for this token", "Profile not found");
    }
    const storage::TokenHash& hash = *tokenHash;
    const int64_t now = _context.clock.Now();
    // Seen before the read begins: a write that the read misses moves it on afterwards.
    const uint64_t generation = _context.storage.WriteGeneration();
    if (const auto kept = _answers.Find(hash, generation, now)) {
        return GetProfileResponseDto(*kept);
    }
    auto transaction = _context.storage.Read();
    const auto profileId = Authentication::ProfileOf(*transaction, hash);
    if (!profileId.has_value()) {
        return Fail(ErrorCode::NotFound, "no profile for this token", "Profile not found");
    }
    // The cache and this call share one immutable answer. The caller gets a copy, so changing that
    // copy cannot alter what later loads receive.
    auto answer = std::make_shared<const GetProfileResponseDto>(
        ProfileView::Response(*transaction, *profileId, credentials.token, now));
    _answers.Keep(hash, generation, now, answer);
    return GetProfileResponseDto(*answer);
}

Outcome<GetProfileResponseDto> AuthRules::Import(const Credentials& credentials,
                                                 const Dto::ImportPlayerProfileDto& request) {
    const int64_t now = _context.clock.Now();
    auto transaction = _context.storage.Write();
    const std::string token = Tokens::NewToken();

    // The hash covers the parsed record written out again, not the bytes received, so differences
    // in the text that the record does not hold do not make it another body.
    const std::string body = RecordJson::ToText(request);
    std::array<uint8_t, SHA256_DIGEST_LENGTH> bodyHash{};
    SHA256(reinterpret_cast<const unsigned char*>(body.data()), body.size(), bodyHash.data());

    // A lost answer makes the client import again: the same body from the same device within the
    // window gets the same profile, so a bad connection does not leave a trail of empty profiles
    // behind. Another body is another player's import: it never opens the earlier profile.
    if (!credentials.deviceId.empty()) {
        if (const auto earlier =
                transaction->FindImport(credentials.deviceId, bodyHash, now - Economy::ImportWindowSeconds)) {
            // AddToken gets the hash of the new token; the token itself is passed on only for the
            // response.
            transaction->AddToken(Tokens::Hash(token), *earlier, now);
            auto response = ProfileView::Response(*transaction, *earlier, token, now);
            transaction->Commit();
            return response;
        }
    }
    // Without a device id only the address limit applies. When the device limiter refuses, the
    // address limiter is not asked.
    if ((!credentials.deviceId.empty() && !_importsPerDevice.Allow(credentials.deviceId, now)) ||
        !_importsPerAddress.Allow(credentials.remoteAddress, now)) {
        return Fail(ErrorCode::RateLimited, "too many new profiles from this device or address",
                    "Please try again later");
    }
    const auto name = FreeName(*transaction, request.playerName);
    if (!name.has_value()) {
        return Fail(ErrorCode::Conflict, "no free generated name was found", "Please try again later");
    }

    storage::ProfileRow profile;
    profile.name = *name;
    profile.isTutorialCompleted = request.isTutorialCompleted;
    // The offline characters stay behind: the new player picks a fraction (the first one is free).
    profile.haveFraction = false;
    profile.wins = ClampCount(request.playerWins, Economy::MaxImportedCount);
    profile.loses = ClampCount(request.playerLoses, Economy::MaxImportedCount);
    // The total is at least wins plus losses, itself capped. With 60 wins, 50 losses and a claimed
    // total of 80 the result is 110; 70000 wins and 50000 losses give 100000. Both parts are
    // clamped already, so their sum stays within 200000 and cannot overflow.
    profile.totalBattles = std::max(ClampCount(request.playerTotalBattles, Economy::MaxImportedCount),
                                    std::min(profile.wins + profile.loses, Economy::MaxImportedCount));
    profile.winStreak = ClampCount(request.winStreakCount, Economy::MaxImportedStreak);
    // Experience is capped at the start of the highest importable level: for level 20 that is 250
    // * 20 * 19 = 95000.
    profile.experience =
        ClampCount(request.playerExperience, Economy::ExperienceForLevel(Economy::MaxImportedLevel));
    profile.deadWithoutAds = ClampCount(request.playerDeadWithoutAds, Economy::MaxImportedCount);
    profile.winsWithoutAds = ClampCount(request.playerWinsWithoutAds, Economy::MaxImportedCount);
    profile.createdAt = now;

    // Economy values: never below a new player's, never above the caps.
    storage::Wallets wallets{};
    // Currency numbers start at 1 and the wallet array at 0, hence the -1. A claimed 200 soft
    // becomes 1000, and 80000 becomes 50000.
    wallets[Economy::Soft - 1] =
        std::max(Economy::StartingSoft, ClampCount(request.playerSoftCurrency, Economy::MaxImportedSoft));
    wallets[Economy::TalentPoints - 1] =
        std::max(Economy::StartingTalentPoints,
                 ClampCount(request.playerTalentsPoints, Economy::MaxImportedTalentPoints));
    // Hard currency ignores the request: an import cannot bring any along.
    wallets[Economy::Hard - 1] = Economy::StartingHard;

    // The new id is needed by the token, the import record and the quests, so the profile is
    // created first. All of them share this transaction and are committed together at the end.
    const int64_t profileId = transaction->CreateProfile(profile, wallets);
    transaction->AddToken(Tokens::Hash(token), profileId, now);
    // FindImport looks up by device id and body hash, so without a device id there is nothing to
    // record and a resend makes another profile, within the address limit.
    if (!credentials.deviceId.empty()) {
        transaction->RecordImport(credentials.deviceId, bodyHash, profileId, now);
    }
    QuestRules::StartDay(*transaction, profileId, Economy::DayOf(now));

    auto response = ProfileView::Response(*transaction, profileId, token, now);
    transaction->Commit();
    return response;
}

Outcome<GetProfileResponseDto> AuthRules::CompleteTutorial(const Credentials& credentials) {
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    // A repeated call succeeds without another save.
    if (!session.Profile().isTutorialCompleted) {
        session.Profile().isTutorialCompleted = true;
        session.Tx().SaveProfile(session.Profile());
    }
    return AnswerWithProfile(session, _context.clock.Now());
}

Outcome<GetProfileResponseDto> AuthRules::ChangeName(const Credentials& credentials,
                                                     const ChangePlayerNameRequestDto& request) {
    // Checked before a session is opened, so a malformed name needs no transaction. From here on
    // the normalized name is used, not the one in the request.
    const auto name = NameRule::Normalize(request.name);
    if (!name.has_value()) {
        return Fail(ErrorCode::NameRejected, "a name is 3 to 12 letters, digits or underscores",
                    "This name is not allowed");
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    storage::ProfileRow& profile = session.Profile();
    // Asking for the current name succeeds without a charge and without using up the free change.
    if (profile.name == *name) {
        return AnswerWithProfile(session, _context.clock.Now());
    }
    // The name is checked before the charge, and the profile's own id is passed along.
    if (session.Tx().IsNameTaken(*name, profile.id)) {
        return Fail(ErrorCode::NameRejected, "the name is taken", "This name is taken");
    }
    // The first change is free; every later one costs.
    if (profile.isNameChanged &&
        !session.Tx().TryCharge(profile.id, Economy::Soft, Economy::NameChangePrice)) {
        return Fail(ErrorCode::NotEnoughCurrency, "not enough soft currency for a name change",
                    "Not enough coins");
    }
    profile.name = *name;
    profile.isNameChanged = true;
    try {
        session.Tx().SaveProfile(profile);
    } catch (const storage::ConstraintError&) {
        // The storage can still refuse a name that passed the check above. The charge may already
        // be made in this transaction, but this return skips the commit.
        return Fail(ErrorCode::NameRejected, "the name is taken", "This name is taken");
    }
    return AnswerWithProfile(session, _context.clock.Now());
}

Outcome<GetProfileResponseDto> AuthRules::ChangeCrown(const Credentials& credentials,
                                                      const ChangePlayerCrownRequestDto& request) {
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();
    // Only putting the crown on needs VIP time; taking it off works after the time has run out.
    // The same time value then serves the answer, so the check and the view agree.
    if (request.isCrownEquiped && ProfileView::VipSecondsLeft(session.Profile(), now) <= 0) {
        return Fail(ErrorCode::NotYours, "the crown needs VIP time", "The crown is for VIP players");
    }
    if (session.Profile().isCrownEquiped != request.isCrownEquiped) {
        session.Profile().isCrownEquiped = request.isCrownEquiped;
        session.Tx().SaveProfile(session.Profile());
    }
    return AnswerWithProfile(session, now);
}

Outcome<GetProfileResponseDto> AuthRules::LinkSocial(const Credentials& credentials,
                                                     const Dto::AddFbLoginRequestDto& request) {
    // The user is whom the verified token was issued to; the client's `userId` names nobody.
    const auto user = _context.socialTokens.UserOf(request.accessToken);
    if (!user.has_value()) {
        return Fail(ErrorCode::NotYours, "the social access token was refused", "Login failed");
    }
    // The write transaction opens only after the social token is resolved, so it is not held
    // during that lookup.
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    storage::ProfileRow& profile = session.Profile();
    // Two checks keep the link one to one: the account must not belong to another profile, and
    // this profile must not hold another account. Linking the same pair again passes both and
    // saves nothing.
    const auto owner = session.Tx().FindProfileBySocialId(*user);
    if (owner.has_value() && *owner != profile.id) {
        return Fail(ErrorCode::Conflict, "the social account is linked to another profile",
                    "This account is linked to another player");
    }
    if (profile.socialId.has_value() && *profile.socialId != *user) {
        return Fail(ErrorCode::Conflict, "the profile is linked to another social account",
                    "This player is linked to another account");
    }
    if (!profile.socialId.has_value()) {
        profile.socialId = *user;
        session.Tx().SaveProfile(profile);
    }
    return AnswerWithProfile(session, _context.clock.Now());
}

}  // namespace backend::rules
