/*
 * Carries a battle through three calls that share one stored fight row, found by the caller's
 * profile and the battle id. Start prices the equipment and inserts the row, End checks the proof,
 * turns the report into capped rewards and stores its answer in the row, and Bonus reads the coins
 * from that stored answer to size a card draw. Each call checks the id's form first, then opens a
 * write session and does its storage work in that session's transaction. Commit comes last, after
 * the wallet is read, and calls that refuse or repeat an earlier answer return without it.
 */
#include "backend/rules/FightRules.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "backend/BackendLog.h"
#include "backend/RecordText.h"
#include "backend/rules/AdRewardVerifier.h"
#include "backend/rules/CallerSession.h"
#include "backend/rules/Economy.h"
#include "backend/rules/ProfileView.h"
#include "backend/rules/Tokens.h"
#include "game/profile/records/Hasher.h"

namespace backend::rules {

using namespace Script::Profile;
using namespace Script::Profile::Dto;

namespace {

// The names are the storage keys of the day's totals, so changing one would lose sight of what was
// already counted today. The coin counter is moved by both End and Bonus, which therefore share
// one daily cap.
constexpr std::string_view DailyCoinsCounter = "fight_coins";
constexpr std::string_view DailyExperienceCounter = "fight_experience";
constexpr std::string_view DailyFragsCounter = "score_frags";
constexpr std::string_view DailyDamageCounter = "score_damage";

ApiError BadFightId() {
    return Fail(ErrorCode::BadRequest, "id must be 32 hex digits", "Bad battle id");
}

// What is still allowed of `amount` once `used` of the day's cap `maxPerDay` is taken.
int32_t AllowedWithinDay(int64_t used, int32_t amount, int32_t maxPerDay) {
    // With a cap of 1000 and an amount of 100, 950 used leaves 50, and 1200 used gives -200,
    // clamped to 0. The amount must not be negative, because std::clamp needs its lower bound to
    // be no higher than its upper one.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(maxPerDay) - used, 0, amount));
}

// What is still allowed today of `amount` under the day's cap of this counter, the counter moved on by it.
int32_t TakeWithinDay(CallerSession& session, std::string_view counter, int64_t now, int32_t amount,
                      int32_t maxPerDay) {
    const int64_t today = Economy::DayOf(now);
    const int64_t earned = session.Tx().ReadCounter(counter, today, session.ProfileId());
    const int32_t granted = AllowedWithinDay(earned, amount, maxPerDay);
    // Once the cap is reached nothing is granted, and the counter is left unwritten.
    if (granted > 0) {
        session.Tx().AddToCounter(counter, today, session.ProfileId(), granted);
    }
    return granted;
}

// The coins still allowed today, credited.
int32_t GrantCoinsWithinDay(CallerSession& session, int64_t now, int32_t coins) {
    // Only the granted part reaches the wallet, so the counter and the credit move by the same
    // number.
    const int32_t granted = TakeWithinDay(session, DailyCoinsCounter, now, coins, Economy::MaxCoinsPerDay);
    if (granted > 0) {
        session.Tx().Credit(session.ProfileId(), Economy::Soft, granted);
    }
    return granted;
}

// The day's counters a fight end moves, read together and moved on together.
class FightDay {
  public:
    // The values index _earned and _taken, so their order must match the order of the names in
    // _earned.
    enum Counter : std::size_t { Coins, Experience, Frags, Damage };

    FightDay(CallerSession& session, int64_t now) : _session(session), _today(Economy::DayOf(now)) {
        _session.Tx().ReadCounters(_today, _session.ProfileId(), _earned);
    }

    // What is still allowed today of `amount` under the day's cap of the counter; Save() adds it.
    int32_t Take(Counter counter, int32_t amount, int32_t maxPerDay) {
        // Adding what this object has already taken makes a second Take on the same counter see
        // the first, although storage has not been changed yet.
        const int32_t granted =
            AllowedWithinDay(_earned[counter].value + _taken[counter].value, amount, maxPerDay);
        _taken[counter].value += granted;
        return granted;
    }

    // Call it once, after the last Take: a later Take would not be stored, and a second Save would
    // add the same amounts again because _taken is not cleared.
    void Save() { _session.Tx().AddToCounters(_today, _session.ProfileId(), _taken); }

  private:
    CallerSession& _session;
    const int64_t _today;
    std::array<storage::CounterValue, 4> _earned{
        {{DailyCoinsCounter}, {DailyExperienceCounter}, {DailyFragsCounter}, {DailyDamageCounter}}};
    // It must stay declared after _earned, since members are initialised in the order of their
    // declaration.
    std::array<storage::CounterValue, 4> _taken{_earned};  // the same kinds at 0: copied before the read
};

// The answer of a battle that earns nothing: the player's totals as they stand.
EndFightResponse Unrewarded(const storage::ProfileRow& profile) {
    // End also starts a paid answer from this, calling it again once the profile has been updated
    // so that the totals are the new ones.
    EndFightResponse result;
    result.exp = profile.experience;
    result.level = Economy::LevelOf(profile.experience);
    result.levelProgress = Economy::LevelProgressPercent(profile.experience);
    result.winStreakCount = profile.winStreak;
    result.totalBattles = profile.totalBattles;
    result.coins = 0;
    return result;
}

// Negative values become 0 and values above 2147483647 stay at that maximum. Callers widen to 64
// bits before they add, otherwise the sum would overflow before it got here.
int32_t Saturating(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The search for an existing fight comes before the limits and the charge, so a resent start is
// neither refused for too many fights nor charged again. The charge is the last step that can
// refuse, which means a rejected request has not paid.
Outcome<StartFightResponseDto> FightRules::Start(const Credentials& credentials,
                                                 const StartFightRequestDto& request) {
    if (!Tokens::IsHex(request.id, Tokens::IdLength)) {
        return BadFightId();
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();

    if (const auto existing = session.Tx().FindFight(session.ProfileId(), request.id)) {
        // An empty server id marks a row that End inserted for a battle it had no start for.
        // Starting it now would reopen a battle that is already closed.
        if (existing->serverId.empty()) {
            return Fail(ErrorCode::Conflict, "the fight was ended before it was started",
                        "Battle already over");
        }
        StartFightResponseDto response{request.id, existing->serverId,
                                       ProfileView::Wallets(session.Tx(), session.ProfileId())};
        return response;
    }

    // A script starting fights to farm them meets these long before a player does.
    if (session.Tx().CountStartedFights(session.ProfileId(), now - Economy::FightExpirySeconds, true) >=
        Economy::MaxOpenFights) {
        return Fail(ErrorCode::RateLimited, "too many fights started and not ended",
                    "Too many battles at once");
    }
    // No value means no limit per minute. The new fight is not in the count yet, so with a limit
    // of 6 the sixth start finds 5 and passes, while the seventh finds 6 and is refused.
    const auto startsPerMinute = Economy::MaxFightStartsPerMinute(_context.settings.minFightSeconds);
    if (startsPerMinute.has_value() &&
        session.Tx().CountStartedFights(session.ProfileId(), now - 60, false) >= *startsPerMinute) {
        return Fail(ErrorCode::RateLimited, "too many fights started in the last minute",
                    "Too many battles at once");
    }

    // The tutorial's battle has no character yet: the maxima are a new character's.
    storage::CharacterRow limits;
    if (!request.characterId.empty()) {
        const auto character = session.Tx().FindCharacter(session.ProfileId(), request.characterId);
        if (!character.has_value()) {
            return Fail(ErrorCode::NotYours, "the character is not the caller's", "Character not found");
        }
        limits = *character;
    }

    // Indexed directly by the equipment type, to catch a second line of the same type.
    std::array<bool, 4> seen{};
    int64_t total = 0;
    for (const FightEquipmentDto& line : request.equipment) {
        const auto type = static_cast<int32_t>(line.type);
        const auto price = Economy::FightItemPrice(type);
        // The price test must stay first: a type without a price is refused before it is used as
        // an array index.
        if (!price.has_value() || seen[static_cast<std::size_t>(type)]) {
            return Fail(ErrorCode::BadRequest, "equipment lines are one each of types 1, 2 and 3",
                        "Bad equipment");
        }
        seen[static_cast<std::size_t>(type)] = true;
        // Grenades and aid are limited by the character's talents, and what remains by a fixed
        // armor limit that is the same for every character.
        const int32_t maximum = line.type == CharacterEquipmentType::Grenade ? limits.talentGrenade
                                : line.type == CharacterEquipmentType::Aid   ? limits.talentAid
                                                                             : Economy::MaxArmorPerFight;
        // A negative quantity has to be refused because it would lower the total: -2 at a price of
        // 50 would take 100 off the other lines.
        if (line.quantity < 0 || line.quantity > maximum) {
            return Fail(ErrorCode::BadRequest, "equipment quantity above the character's maximum",
                        "Bad equipment");
        }
        if (line.quantity > 0 && line.price != *price) {
            BackendLog::Warning(
                "fight item {}: client price {} differs from the server's {}; the server's is charged", type,
                line.price, *price);
        }
        total += static_cast<int64_t>(*price) * line.quantity;
    }
    // The lines are paid in one charge, so 2 at 30 and 1 at 50 cost 110 or nothing at all. A total
    // of 0 skips the charge, and a start without equipment needs no coins.
    if (total > 0 &&
        !session.Tx().TryCharge(session.ProfileId(), Economy::Soft, static_cast<int32_t>(total))) {
        return Fail(ErrorCode::NotEnoughCurrency, "not enough soft currency for the equipment",
                    "Not enough coins");
    }

    // The end time and the result stay unset, which is how End and Bonus recognise a fight that is
    // still open.
    storage::FightRow fight;
    fight.profileId = session.ProfileId();
    fight.clientId = request.id;
    fight.serverId = Tokens::NewId();
    fight.characterId = request.characterId;
    fight.startedAt = now;
    session.Tx().InsertFight(fight);

    StartFightResponseDto response{request.id, fight.serverId,
                                   ProfileView::Wallets(session.Tx(), session.ProfileId())};
    session.Commit();
    return response;
}

// A fight that has already ended gets its stored answer. An open fight with a matching proof is
// paid if it lasted long enough, and an end without a proof is recorded unpaid. Whichever of the
// last two applies, the row is closed, so the same battle id cannot be paid later.
Outcome<EndFightResponse> FightRules::End(const Credentials& credentials, const EndFightRequestDto& request) {
    if (!Tokens::IsHex(request.id, Tokens::IdLength)) {
        return BadFightId();
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();
    // A reference to the session's own row: the changes made below are seen by the later
    // Unrewarded call and written by SaveFightTotals.
    storage::ProfileRow& profile = session.Profile();

    std::optional<storage::CharacterRow> named;
    if (!request.characterId.empty()) {
        named = session.Tx().FindCharacter(session.ProfileId(), request.characterId);
        if (!named.has_value()) {
            return Fail(ErrorCode::NotYours, "the character is not the caller's", "Character not found");
        }
    }

    const auto fight = session.Tx().FindFight(session.ProfileId(), request.id);
    // This comes before the proof and expiry checks, so a resend gets its answer even after the
    // fight would have expired.
    if (fight.has_value() && fight->endedAt.has_value()) {
        auto stored = RecordJson::FromText<EndFightResponse>(fight->result.value_or("{}"));
        stored.wallet = ProfileView::Wallets(session.Tx(), session.ProfileId());
        return stored;
    }
    // A proof needs a server id to be checked against, so it is refused here. Without a proof the
    // call goes on and records an unpaid battle.
    if (!fight.has_value() && request.hash.has_value()) {
        return Fail(ErrorCode::NotFound, "no fight of the caller has this id", "Battle not found");
    }

    const int64_t elapsed = fight.has_value() ? now - fight->startedAt : 0;
    if (fight.has_value() && request.hash.has_value()) {
        // The client's own transform of the id this server issued (one definition, shared).
        const std::string proof = Hasher::Hash(fight->serverId);
        // An empty computed proof counts as a mismatch even when the request's hash is empty too.
        if (proof.empty() || proof != *request.hash) {
            return Fail(ErrorCode::BadRequest, "the proof does not match the fight", "Battle not recognised");
        }
        // A fight exactly as old as the limit is still accepted. Start looks back over the same
        // span when it counts the open fights.
        if (elapsed > Economy::FightExpirySeconds) {
            return Fail(ErrorCode::FightExpired, "the fight expired", "Battle expired");
        }
    }
    // Too short a fight is not an error: with a minimum of 60 seconds, one of 45 is closed with no
    // reward and one of 60 is paid.
    const bool rewarded =
        fight.has_value() && request.hash.has_value() && elapsed >= _context.settings.minFightSeconds;

    EndFightResponse result = Unrewarded(profile);
    if (rewarded) {
        const auto mode = static_cast<int32_t>(request.matchMode);
        const auto size = static_cast<int32_t>(request.playersCount);
        const int32_t minutes = Economy::PlayedMinutes(elapsed);
        // The lower of two ceilings applies, one for the mode and size and one for the time
        // played. If they are 40 and 10 per minute over 3 minutes, a report of 35 becomes 30, and
        // -5 becomes 0. Coins, experience, quests and scores all use the capped number.
        const int32_t frags = std::clamp(
            request.frags, 0, std::min(Economy::MaxFrags(mode, size), Economy::MaxFragsPerMinute * minutes));
        const int32_t damage =
            std::clamp(request.damage, 0,
                       std::min(Economy::MaxDamage(mode, size), Economy::MaxDamagePerMinute * minutes));
        if (frags != request.frags || damage != request.damage) {
            BackendLog::Warning("fight end: frags {} and damage {} capped to {} and {}", request.frags,
                                request.damage, frags, damage);
        }

        // The coin talent of the character the fight was started with, not of the one the end names.
        int32_t coinTalent = 1;
        if (named.has_value() && named->id == fight->characterId) {
            coinTalent = named->talentCoin;  // read above, in this transaction
        } else if (!fight->characterId.empty()) {
            const auto started = session.Tx().FindCharacter(session.ProfileId(), fight->characterId);
            // A character that is no longer found counts as talent 1, the same as a fight started
            // without one.
            coinTalent = started.has_value() ? started->talentCoin : 1;
        }
        // The division drops the remainder. If a win gave 50, a frag 5 and every 100 damage 1
        // coin, then 3 frags and 250 damage would make 50 + 15 + 2 = 67.
        const int32_t baseCoins = (request.isWin ? Economy::WinCoins : Economy::LossCoins) +
                                  frags * Economy::CoinsPerFrag + damage / Economy::DamagePerCoin;
        // The cap comes after the talent, so a high talent cannot lift a fight above it.
        const int32_t fightCoins =
            std::min(Economy::ApplyCoinTalent(baseCoins, coinTalent), Economy::MaxCoinsPerFight);
        // Reads today's counters now. The four Take calls below work on this copy, and Save stores
        // them together.
        FightDay day(session, now);
        const int32_t gain =
            day.Take(FightDay::Experience,
                     std::min((request.isWin ? Economy::WinExperience : Economy::LossExperience) +
                                  frags * Economy::ExperiencePerFrag,
                              Economy::MaxExperiencePerFight),
                     Economy::MaxExperiencePerDay);

        // Must be read before the experience changes, as the level-up flag and the talent points
        // come from the difference.
        const int32_t oldLevel = Economy::LevelOf(profile.experience);
        profile.experience = Saturating(static_cast<int64_t>(profile.experience) + gain);
        const int32_t newLevel = Economy::LevelOf(profile.experience);
        profile.totalBattles = Saturating(static_cast<int64_t>(profile.totalBattles) + 1);
        if (request.isWin) {
            profile.wins = Saturating(static_cast<int64_t>(profile.wins) + 1);
            profile.winStreak = Saturating(static_cast<int64_t>(profile.winStreak) + 1);
        } else {
            profile.loses = Saturating(static_cast<int64_t>(profile.loses) + 1);
            profile.winStreak = 0;
        }
        session.Tx().SaveFightTotals(profile);
        // Each level gained is paid, so going from 3 to 5 in one fight gives the points twice.
        session.Tx().Credit(session.ProfileId(), Economy::TalentPoints,
                            (newLevel - oldLevel) * Economy::TalentPointsPerLevel);

        // Only the quests of today move on: those of a day that is over stay as they ended.
        const std::array<storage::QuestProgress, 3> progress{
            {{static_cast<int32_t>(DailyQuestType::Damage), damage},
             {static_cast<int32_t>(DailyQuestType::Frag), frags},
             {static_cast<int32_t>(DailyQuestType::Fight), 1}}};
        session.Tx().AddQuestProgress(session.ProfileId(), Economy::DayOf(now), progress);
        // Scores get only what the day's score caps still allow, while the quests above got the
        // fight's full capped numbers. The two Take calls may run in either order because they use
        // different counters.
        session.Tx().AddScore(session.ProfileId(), Economy::WeekOf(now),
                              day.Take(FightDay::Frags, frags, Economy::MaxScoreFragsPerDay),
                              day.Take(FightDay::Damage, damage, Economy::MaxScoreDamagePerDay));

        result = Unrewarded(profile);
        result.isLevelUp = newLevel > oldLevel;
        // The amount after the daily cap is what gets stored, and Bonus later uses it as the base
        // of its card. A fight that earned 0 because the day was full therefore has no card.
        result.coins = day.Take(FightDay::Coins, fightCoins, Economy::MaxCoinsPerDay);
        if (result.coins > 0) {
            session.Tx().Credit(session.ProfileId(), Economy::Soft, result.coins);
        }
        day.Save();
    }

    // The answer is stored without the wallet: a resend gets these fields with the wallet of its time.
    const std::string stored = RecordText::Write(result);
    if (fight.has_value()) {
        session.Tx().FinishFight(session.ProfileId(), request.id, now, stored);
    } else {
        // The server id stays empty and both times are the same. This row makes a late Start fail
        // with a conflict and lets a resent End find its stored answer.
        storage::FightRow record;
        record.profileId = session.ProfileId();
        record.clientId = request.id;
        record.characterId = request.characterId;
        record.startedAt = now;
        record.endedAt = now;
        record.result = stored;
        session.Tx().InsertFight(record);
    }
    // Read after the credits and before the commit, so the answer shows the new balance.
    result.wallet = ProfileView::Wallets(session.Tx(), session.ProfileId());
    session.Commit();
    return result;
}

Outcome<EndFightBonusResponse> FightRules::Bonus(const Credentials& credentials,
                                                 const EndFightBonusRequestDto& request) {
    if (!Tokens::IsHex(request.id, Tokens::IdLength)) {
        return BadFightId();
    }
    FightLuckyType type = request.luckyType;
    // A request that names no card but sets isFree is taken as the free card. Without isFree it
    // fails the next check.
    if (type == FightLuckyType::None && request.isFree) {
        type = FightLuckyType::Free;
    }
    if (type != FightLuckyType::Free && type != FightLuckyType::Pay && type != FightLuckyType::Ad) {
        return Fail(ErrorCode::BadRequest, "luckyType must be 1, 2 or 3", "Unknown reward card");
    }
    if (type == FightLuckyType::Ad && !request.isAdShowed) {
        return Fail(ErrorCode::BadRequest, "the ad card needs a watched ad", "Watch the ad first");
    }
    // The ad card pays only against the ad network's signed confirmation, and each confirmation once.
    std::optional<std::string> adReward;
    if (type == FightLuckyType::Ad) {
        // The confirmation is checked before the write session opens. The id it yields is marked
        // as used only later, inside the transaction.
        adReward = _context.adRewards.RewardOf(request.confirmation.value_or(""));
        if (!adReward.has_value()) {
            return AdNotConfirmed();
        }
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();

    const auto fight = session.Tx().FindFight(session.ProfileId(), request.id);
    if (!fight.has_value()) {
        return Fail(ErrorCode::NotFound, "no fight of the caller has this id", "Battle not found");
    }
    if (!fight->endedAt.has_value()) {
        return Fail(ErrorCode::Conflict, "the fight has not ended", "Battle not over");
    }
    // A stored draw is final, whether won or lost, so asking again cannot draw a second time.
    if (fight->bonus.has_value()) {
        auto stored = RecordJson::FromText<EndFightBonusResponse>(*fight->bonus);
        stored.wallet = ProfileView::Wallets(session.Tx(), session.ProfileId());
        return stored;
    }

    const int32_t fightCoins = RecordJson::FromText<EndFightResponse>(fight->result.value_or("{}")).coins;
    // A paid card needs more coins than it costs: at a price of 50, a fight that earned 50 is
    // refused and one that earned 51 is allowed. The other cards need at least 1 coin.
    if (fightCoins <= 0 || (type == FightLuckyType::Pay && fightCoins <= Economy::PaidCardPrice)) {
        return Fail(ErrorCode::Conflict, "the fight earned too little for this card",
                    "No reward card for this battle");
    }

    EndFightBonusResponse result;
    result.isFree = type == FightLuckyType::Free;
    int32_t winnings = 0;
    if (type == FightLuckyType::Free) {
        result.isWin = Tokens::RandomBelow(100) < Economy::FreeCardWinPercent;
        winnings = result.isWin ? fightCoins : 0;
    } else if (type == FightLuckyType::Ad) {
        // Using up the confirmation comes before any winnings, so one that was used before ends
        // the call with nothing credited.
        if (!session.Tx().TryUseAdReward(*adReward, session.ProfileId(), now)) {
            return AdRewardedBefore();
        }
        result.isWin = true;
        winnings = fightCoins;
    } else {
        // The price is taken before the draw and is not returned on a loss.
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::Soft, Economy::PaidCardPrice)) {
            return Fail(ErrorCode::NotEnoughCurrency, "not enough soft currency for the paid card",
                        "Not enough coins");
        }
        result.isWin = Tokens::RandomBelow(100) < Economy::PaidCardWinPercent;
        // The winnings do not have the price deducted: 80 fight coins with a multiplier of 3
        // credit 240, which is 190 net at a price of 50.
        winnings = result.isWin ? fightCoins * Economy::PaidCardMultiplier : 0;
    }
    // The day's cap can cut the winnings, so a card may be won and still give 0 coins. The answer
    // carries the amount really credited.
    result.luckyCoins = GrantCoinsWithinDay(session, now, winnings);
    // Saved before the wallet is filled in, and for a lost draw too, which closes the fight to
    // further cards.
    session.Tx().SaveFightBonus(session.ProfileId(), request.id, RecordText::Write(result));
    result.wallet = ProfileView::Wallets(session.Tx(), session.ProfileId());
    session.Commit();
    return result;
}

}  // namespace backend::rules
