/*
 * Carries all the storage work of one request through the `Transaction` interface, so callers need
 * not know that SQLite is behind it. The connection, the write lock and the scope that was opened
 * are kept in one object and share its lifetime. Work goes in and out as row structs, views and
 * spans, and because it goes over one connection, a load sees what the same transaction saved
 * before, committed or not. Changes are kept by calling `Commit` as the last step.
 */
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "backend/storage/Storage.h"
#include "backend/storage/sqlite/SqliteDatabase.h"

namespace backend::storage::sqlite {

// A forward declaration is enough here because the class holds the storage only by reference; code
// that calls into it needs the full definition.
class SqliteStorage;

// One request's transaction. A read runs on a pooled connection; a write on the write connection,
// holding the storage's write lock from `BEGIN IMMEDIATE` to its commit or rollback; a write inside a
// batch is a savepoint of the batch's transaction.
class SqliteTransaction final : public Transaction {
  public:
    // The constructor that takes a lock has no `Kind` parameter, so there a read and a write
    // differ by whether the lock passed in is held.
    enum class Kind { Read, Write, Savepoint };

    // A read (no lock) or a write (the lock held).
    SqliteTransaction(SqliteStorage& storage, std::unique_ptr<SqliteConnection> connection,
                      std::unique_lock<std::mutex> writeLock);
    // A savepoint of the open batch, on the write connection.
    SqliteTransaction(SqliteStorage& storage, std::unique_ptr<SqliteConnection> connection, Kind kind);
    // The body runs while the connection and the lock are still alive. Members then go in reverse
    // order of declaration, so a lock still held is released before the connection is destroyed;
    // reordering the fields changes that.
    ~SqliteTransaction() override;

    // Committing a savepoint makes nothing durable yet: SQLite folds its changes into the
    // enclosing transaction, and a rollback of the batch still undoes them.
    void Commit() override;

    std::optional<TokenRow> FindToken(const TokenHash& hash) override;
    void AddToken(const TokenHash& hash, int64_t profileId, int64_t now) override;
    // SQLite has no row locks. A write transaction already shuts out other writers of the whole
    // database, so no other profile can be written meanwhile either.
    void LockProfile(int64_t profileId) override;
    int64_t CreateProfile(const ProfileRow& profile, const Wallets& wallets) override;
    std::optional<ProfileRow> LoadProfile(int64_t profileId) override;
    std::optional<TokenProfileRow> FindTokenProfile(const TokenHash& hash, bool forWrite) override;
    void SaveProfile(const ProfileRow& profile) override;
    void SaveFightTotals(const ProfileRow& profile) override;
    // The answer holds only as long as the transaction. Checked in a read, the name can be taken
    // before a later write begins, so check and save belong in the same write.
    bool IsNameTaken(std::string_view name, int64_t exceptProfileId) override;
    std::optional<int64_t> FindProfileBySocialId(std::string_view socialId) override;
    std::optional<int64_t> FindImport(std::string_view deviceId, std::span<const uint8_t> bodyHash,
                                      int64_t since) override;
    void RecordImport(std::string_view deviceId, std::span<const uint8_t> bodyHash, int64_t profileId,
                      int64_t now) override;

    Wallets LoadWallets(int64_t profileId) override;
    bool TryCharge(int64_t profileId, int32_t type, int32_t amount) override;
    void Credit(int64_t profileId, int32_t type, int32_t amount) override;

    std::vector<CharacterRow> LoadCharacters(int64_t profileId) override;
    std::optional<CharacterRow> FindCharacter(int64_t profileId, std::string_view characterId) override;
    void InsertCharacter(const CharacterRow& character) override;
    void SaveCharacter(const CharacterRow& character) override;
    void SelectCharacter(int64_t profileId, std::string_view characterId) override;
    std::vector<OwnedWeapon> LoadWeapons(std::string_view characterId) override;
    void SaveWeapon(std::string_view characterId, const OwnedWeapon& weapon) override;
    std::vector<OwnedEquipment> LoadEquipment(std::string_view characterId) override;
    void SaveEquipment(std::string_view characterId, const OwnedEquipment& item) override;
    std::vector<OwnedSoldier> LoadSoldiers(std::string_view characterId) override;
    void SaveSoldier(std::string_view characterId, const OwnedSoldier& soldier) override;
    std::vector<int32_t> LoadSkins(int64_t profileId) override;
    void AddSkin(int64_t profileId, int32_t skinId) override;

    std::optional<FightRow> FindFight(int64_t profileId, std::string_view clientId) override;
    void InsertFight(const FightRow& fight) override;
    bool FinishFight(int64_t profileId, std::string_view clientId, int64_t endedAt,
                     std::string_view result) override;
    int32_t CountStartedFights(int64_t profileId, int64_t since, bool openOnly) override;
    bool SaveFightBonus(int64_t profileId, std::string_view clientId, std::string_view bonus) override;

    bool TryClaim(std::string_view kind, int64_t period, int64_t profileId, int64_t now) override;
    bool HasClaim(std::string_view kind, int64_t period, int64_t profileId) override;
    bool TryRecordRequest(std::string_view kind, int64_t profileId, std::string_view requestId,
                          int64_t now) override;
    int64_t ReadCounter(std::string_view kind, int64_t period, int64_t profileId) override;
    void AddToCounter(std::string_view kind, int64_t period, int64_t profileId, int64_t amount) override;
    // The span is mutable: results come back in the caller's own elements, while `AddToCounters`
    // takes the same type as read-only input.
    void ReadCounters(int64_t period, int64_t profileId, std::span<CounterValue> counters) override;
    void AddToCounters(int64_t period, int64_t profileId, std::span<const CounterValue> amounts) override;

    // The optional keeps a profile with no stored day apart from one whose day is 0.
    std::optional<int64_t> LoadQuestDay(int64_t profileId) override;
    void StartQuestDay(int64_t profileId, int64_t day, const std::vector<QuestRow>& quests) override;
    std::vector<QuestRow> LoadQuests(int64_t profileId) override;
    void AddQuestProgress(int64_t profileId, int64_t day, std::span<const QuestProgress> progress) override;
    bool MarkQuestPicked(int64_t profileId, std::string_view questId) override;

    void AddScore(int64_t profileId, int64_t period, int64_t frags, int64_t damage) override;
    std::vector<ScoreRow> TopScores(int64_t period, ScoreKind kind, int32_t limit) override;
    std::optional<ScoreRow> ScoreOf(int64_t profileId, int64_t period, ScoreKind kind) override;

    std::optional<PurchaseRow> FindPurchaseByRequest(int64_t profileId, std::string_view requestId) override;
    std::optional<PurchaseRow> FindPurchaseByTransaction(std::string_view transactionId) override;
    void InsertPurchase(const PurchaseRow& purchase) override;
    bool TryUseAdReward(std::string_view rewardId, int64_t profileId, int64_t now) override;

    bool InsertErrorReport(const ErrorReportRow& report) override;
    void InsertTimings(std::optional<int64_t> profileId, int64_t now,
                       std::span<const TimingRow> rows) override;
    void TrimLogs(int64_t maxErrorReports, int64_t maxTimings) override;

  private:
    // Runs a write whose only expected failure is a unique or check constraint, reported as ConstraintError.
    int RunGuarded(SqliteStatement& statement);

    // Held by reference, so the storage must outlive each transaction made from it.
    SqliteStorage& _storage;
    // Sole ownership makes the transaction non-copyable, and the connection is destroyed with it
    // unless the pointer is moved out first.
    std::unique_ptr<SqliteConnection> _connection;
    // Owns nothing for a read or a savepoint. A savepoint relies on the lock of its batch, since a
    // `std::mutex` must not be locked twice by one thread. That mutex must also be unlocked by the
    // thread that locked it, so a write has to end on the thread that took the lock.
    std::unique_lock<std::mutex> _writeLock;
    Kind _kind;
    bool _finished = false;
};

}  // namespace backend::storage::sqlite
