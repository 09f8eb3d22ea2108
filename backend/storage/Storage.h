#pragma once

// The one interface between the rules and a database. Every SQL text lives behind it, in one
// implementation per database (SQLite now; PostgreSQL later).
//
// A request runs in exactly one transaction: `Read()` for requests that change nothing, `Write()` for the
// others. Write transactions of one database run one at a time per profile (SQLite: one at a time, by
// `BEGIN IMMEDIATE`; PostgreSQL: `LockProfile` takes the profile row `FOR UPDATE`), so a rule can read,
// decide and write without another request of the same player slipping in between. A transaction that
// is destroyed without `Commit()` rolls back: a failed request leaves nothing half-written.
//
// Invariants every implementation keeps in the schema itself, so no rule can break them by mistake:
// - balances are never negative (`CHECK(value >= 0)`); `TryCharge` changes nothing and answers false
//   when the balance does not cover the amount;
// - one fight per (profile, client id), one server id per fight; `FinishFight` and `SaveFightBonus`
//   succeed once per fight;
// - a store transaction id is granted once; a purchase request id once per profile; an ad network's
//   reward id pays once, to one profile;
// - a claim (kind, period, profile) and a request id (kind, profile, id) are taken once;
// - names are unique without regard to case; a social-network id links to one profile;
// - an error report id is stored once.
// Errors of the database itself are thrown as exceptions (`StorageError` or the implementation's own
// subclass of std::runtime_error); the request then fails as a whole.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "backend/storage/Rows.h"

namespace backend::storage {

// A unique or check constraint refused a write (a taken name, a duplicate id).
class ConstraintError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Transaction {
  public:
    virtual ~Transaction() = default;
    virtual void Commit() = 0;

    // --- tokens, profiles, imports
    virtual std::optional<TokenRow> FindToken(const TokenHash& hash) = 0;
    virtual void AddToken(const TokenHash& hash, int64_t profileId, int64_t now) = 0;
    // Serialises the write requests of one profile where the database does not already do so.
    virtual void LockProfile(int64_t profileId) = 0;
    // Inserts the profile with its three wallets at the given balances; answers the new id. Throws
    // ConstraintError when the name is taken.
    virtual int64_t CreateProfile(const ProfileRow& profile, const Wallets& wallets) = 0;
    virtual std::optional<ProfileRow> LoadProfile(int64_t profileId) = 0;
    // The token with its profile, in one read. With `forWrite`, the profile is locked as by LockProfile
    // before its row is read.
    virtual std::optional<TokenProfileRow> FindTokenProfile(const TokenHash& hash, bool forWrite) = 0;
    // Writes every field but the id and the creation time. Throws ConstraintError for a taken name or
    // social id.
    virtual void SaveProfile(const ProfileRow& profile) = 0;
    // Writes only what a fight changes (experience, wins, loses, battles, win streak): the name and the
    // social id, and their unique indexes, are left as they are.
    virtual void SaveFightTotals(const ProfileRow& profile) = 0;
    virtual bool IsNameTaken(std::string_view name, int64_t exceptProfileId) = 0;
    virtual std::optional<int64_t> FindProfileBySocialId(std::string_view socialId) = 0;
    // The profile made by the newest import of this device with this body at or after `since`.
    virtual std::optional<int64_t> FindImport(std::string_view deviceId, std::span<const uint8_t> bodyHash,
                                              int64_t since) = 0;
    virtual void RecordImport(std::string_view deviceId, std::span<const uint8_t> bodyHash, int64_t profileId,
                              int64_t now) = 0;

    // --- wallets
    virtual Wallets LoadWallets(int64_t profileId) = 0;
    // Takes `amount` (>= 0) when the balance covers it, in one conditional update. False: nothing changed.
    virtual bool TryCharge(int64_t profileId, int32_t type, int32_t amount) = 0;
    // Adds `amount` (>= 0); the balance saturates at the largest 32-bit value.
    virtual void Credit(int64_t profileId, int32_t type, int32_t amount) = 0;

    // --- characters and owned items
    virtual std::vector<CharacterRow> LoadCharacters(int64_t profileId) = 0;
    // Only a character of this profile: another player's id reads as absent.
    virtual std::optional<CharacterRow> FindCharacter(int64_t profileId, std::string_view characterId) = 0;
    virtual void InsertCharacter(const CharacterRow& character) = 0;
    virtual void SaveCharacter(const CharacterRow& character) = 0;
    // Marks one character of the profile selected and every other one not.
    virtual void SelectCharacter(int64_t profileId, std::string_view characterId) = 0;
    virtual std::vector<OwnedWeapon> LoadWeapons(std::string_view characterId) = 0;
    virtual void SaveWeapon(std::string_view characterId, const OwnedWeapon& weapon) = 0;
    virtual std::vector<OwnedEquipment> LoadEquipment(std::string_view characterId) = 0;
    virtual void SaveEquipment(std::string_view characterId, const OwnedEquipment& item) = 0;
    virtual std::vector<OwnedSoldier> LoadSoldiers(std::string_view characterId) = 0;
    virtual void SaveSoldier(std::string_view characterId, const OwnedSoldier& soldier) = 0;
    virtual std::vector<int32_t> LoadSkins(int64_t profileId) = 0;
    virtual void AddSkin(int64_t profileId, int32_t skinId) = 0;

    // --- fights
    virtual std::optional<FightRow> FindFight(int64_t profileId, std::string_view clientId) = 0;
    virtual void InsertFight(const FightRow& fight) = 0;
    // Stores the end report's answer; false when the fight was already ended (nothing changed).
    virtual bool FinishFight(int64_t profileId, std::string_view clientId, int64_t endedAt,
                             std::string_view result) = 0;
    // The fights of the profile that the server started (with a server id) at or after `since`; with
    // `openOnly`, only those not ended yet.
    virtual int32_t CountStartedFights(int64_t profileId, int64_t since, bool openOnly) = 0;
    // Stores the bonus answer; false when the fight already has one (nothing changed).
    virtual bool SaveFightBonus(int64_t profileId, std::string_view clientId, std::string_view bonus) = 0;

    // --- once-only claims, request ids and per-period counters
    // Takes the claim; false when it was taken before.
    virtual bool TryClaim(std::string_view kind, int64_t period, int64_t profileId, int64_t now) = 0;
    virtual bool HasClaim(std::string_view kind, int64_t period, int64_t profileId) = 0;
    // Records a request id; false when this profile sent it before under this kind.
    virtual bool TryRecordRequest(std::string_view kind, int64_t profileId, std::string_view requestId,
                                  int64_t now) = 0;
    virtual int64_t ReadCounter(std::string_view kind, int64_t period, int64_t profileId) = 0;
    virtual void AddToCounter(std::string_view kind, int64_t period, int64_t profileId, int64_t amount) = 0;
    // Sets the value of each counter (of distinct kinds) to the stored one, 0 when there is none.
    virtual void ReadCounters(int64_t period, int64_t profileId, std::span<CounterValue> counters) = 0;
    // Adds each value to its counter (of distinct kinds); a value of 0 adds nothing.
    virtual void AddToCounters(int64_t period, int64_t profileId, std::span<const CounterValue> amounts) = 0;

    // --- daily quests
    virtual std::optional<int64_t> LoadQuestDay(int64_t profileId) = 0;
    // Replaces the profile's quests with the ones of a new day.
    virtual void StartQuestDay(int64_t profileId, int64_t day, const std::vector<QuestRow>& quests) = 0;
    virtual std::vector<QuestRow> LoadQuests(int64_t profileId) = 0;
    // Adds each amount above 0 to the unpicked quests of its type and this day.
    virtual void AddQuestProgress(int64_t profileId, int64_t day,
                                  std::span<const QuestProgress> progress) = 0;
    // Marks the profile's quest picked; false when it was picked before or is not the profile's.
    virtual bool MarkQuestPicked(int64_t profileId, std::string_view questId) = 0;

    // --- leaderboards
    virtual void AddScore(int64_t profileId, int64_t period, int64_t frags, int64_t damage) = 0;
    // The best scores above zero, best first.
    virtual std::vector<ScoreRow> TopScores(int64_t period, ScoreKind kind, int32_t limit) = 0;
    // The profile's score with its place; absent without a score above zero.
    virtual std::optional<ScoreRow> ScoreOf(int64_t profileId, int64_t period, ScoreKind kind) = 0;

    // --- store purchases
    virtual std::optional<PurchaseRow> FindPurchaseByRequest(int64_t profileId,
                                                             std::string_view requestId) = 0;
    virtual std::optional<PurchaseRow> FindPurchaseByTransaction(std::string_view transactionId) = 0;
    virtual void InsertPurchase(const PurchaseRow& purchase) = 0;
    // Records the ad network's reward as paid to the profile; false when it was paid before, to any
    // profile.
    virtual bool TryUseAdReward(std::string_view rewardId, int64_t profileId, int64_t now) = 0;

    // --- logs
    // Stores the report unless one with its id exists; answers whether it was stored.
    virtual bool InsertErrorReport(const ErrorReportRow& report) = 0;
    virtual void InsertTimings(std::optional<int64_t> profileId, int64_t now,
                               std::span<const TimingRow> rows) = 0;
    // Drops the oldest rows beyond the caps.
    virtual void TrimLogs(int64_t maxErrorReports, int64_t maxTimings) = 0;
};

class Storage {
  public:
    virtual ~Storage() = default;
    virtual std::unique_ptr<Transaction> Read() = 0;
    virtual std::unique_ptr<Transaction> Write() = 0;

    // Moves on whenever a write transaction ends (committed or not) and whenever a write batch ends,
    // before the writer answers. An answer built from a read that began after one value was seen stays
    // true only while the value is still that one.
    virtual uint64_t WriteGeneration() const = 0;

    // Group commit. Between the two calls, made on one thread, the write transactions that thread opens
    // run inside one database transaction: each keeps its own all-or-nothing effect (a savepoint: a
    // transaction dropped without Commit() leaves nothing), and all of them become durable together at
    // EndWriteBatch(). It answers false when the group could not be committed; then none of them took
    // effect. An implementation may ignore batches and commit each write transaction alone.
    virtual void BeginWriteBatch() {}
    virtual bool EndWriteBatch() { return true; }
};

}  // namespace backend::storage
