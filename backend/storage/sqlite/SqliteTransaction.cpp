/*
 * Runs one unit of storage work on one SQLite connection, from its opening statement to commit or
 * rollback. The first constructor opens a transaction of its own, the second a savepoint inside a
 * write batch that is already open. Queries copy columns into row structs by position, while data
 * changes mostly go through RunGuarded, which turns a broken constraint into ConstraintError and
 * reports the number of changed rows. Many rules, such as claiming once or not overdrawing a
 * wallet, sit in the WHERE or ON CONFLICT clause, so that row count is the answer. Work that does
 * not reach Commit is undone by the destructor, which then hands the connection back to
 * SqliteStorage.
 */
#include "backend/storage/sqlite/SqliteTransaction.h"

#include <algorithm>
#include <array>
#include <limits>

#include "backend/storage/NameKey.h"
#include "backend/storage/sqlite/SqliteStorage.h"

namespace backend::storage::sqlite {

namespace {

// The order here is a contract with ReadProfile, which reads by position. A new column goes at the
// end of this list, with a matching read there and a higher ProfileColumnCount, because
// FindTokenProfile finds its extra column at that index.
constexpr std::string_view ProfileColumns =
    "id, name, is_name_changed, is_tutorial_completed, have_fraction, wins, loses, total_battles, "
    "win_streak, experience, dead_without_ads, wins_without_ads, vip_until, is_crown_equiped, social_id, "
    "daily_reward_day, daily_reward_streak, created_at";
// ReadProfile reads the columns 0 to 17; a query may select more after them.
constexpr int ProfileColumnCount = 18;

// Expects a row that Step has just produced from a query whose first columns are ProfileColumns.
// It copies everything out, so the result outlives the statement.
ProfileRow ReadProfile(const SqliteStatement& row) {
    ProfileRow profile;
    profile.id = row.Int64(0);
    profile.name = row.Text(1);
    profile.isNameChanged = row.Bool(2);
    profile.isTutorialCompleted = row.Bool(3);
    profile.haveFraction = row.Bool(4);
    profile.wins = row.Int(5);
    profile.loses = row.Int(6);
    profile.totalBattles = row.Int(7);
    profile.winStreak = row.Int(8);
    profile.experience = row.Int(9);
    profile.deadWithoutAds = row.Int(10);
    profile.winsWithoutAds = row.Int(11);
    profile.vipUntil = row.Int64(12);
    profile.isCrownEquiped = row.Bool(13);
    // The social id may be NULL, and the optional keeps a profile without one apart from a profile
    // with an empty text.
    profile.socialId = row.OptionalText(14);
    profile.dailyRewardDay = row.Int64(15);
    profile.dailyRewardStreak = row.Int(16);
    profile.createdAt = row.Int64(17);
    return profile;
}

// A stored token hash; nothing when the column holds a blob of another size.
std::optional<TokenHash> ReadTokenHash(const SqliteStatement& row, int column) {
    const std::vector<uint8_t> stored = row.Blob(column);
    TokenHash hash{};
    // The target is an array of fixed size, so the size has to match before the copy: a longer
    // blob would write past its end and a shorter one would leave zero bytes that look like part
    // of a hash.
    if (stored.size() != hash.size()) {
        return std::nullopt;
    }
    std::copy(stored.begin(), stored.end(), hash.begin());
    return hash;
}

// This order is shared by three places: ReadCharacter reads it from 0, BindCharacter binds it from
// 1, and the UPDATE in SaveCharacter numbers its parameters by it. A change to the list has to be
// made in all of them.
constexpr std::string_view CharacterColumns =
    "id, profile_id, fraction, level, max_buyed_level, is_selected, talent_grenade, talent_coin, talent_aid, "
    "selected_weapon_id, selected_soldier_id, selected_aid_id, selected_grenade_id, selected_armor_id, "
    "created_at";

// Column i here is parameter i + 1 in BindCharacter, so selected_armor_id is column 13 when read
// and ?14 when bound.
CharacterRow ReadCharacter(const SqliteStatement& row) {
    CharacterRow character;
    character.id = row.Text(0);
    character.profileId = row.Int64(1);
    character.fraction = row.Int(2);
    character.level = row.Int(3);
    character.maxBuyedLevel = row.Int(4);
    character.isSelected = row.Bool(5);
    character.talentGrenade = row.Int(6);
    character.talentCoin = row.Int(7);
    character.talentAid = row.Int(8);
    character.selectedWeaponId = row.Int(9);
    character.selectedSoldierId = row.Int(10);
    character.selectedAidId = row.Int(11);
    character.selectedGrenadeId = row.Int(12);
    character.selectedArmorId = row.Int(13);
    character.createdAt = row.Int64(14);
    return character;
}

// Binds the fields of a character from ?1 on, in the order of CharacterColumns.
void BindCharacter(SqliteStatement& statement, const CharacterRow& character) {
    // InsertCharacter and SaveCharacter both bind through here. The id and the profile id come
    // first because the UPDATE uses ?1 and ?2 in its WHERE clause and sets the rest from ?3 on.
    statement.Bind(1, character.id)
        .Bind(2, character.profileId)
        .Bind(3, character.fraction)
        .Bind(4, character.level)
        .Bind(5, character.maxBuyedLevel)
        .Bind(6, character.isSelected)
        .Bind(7, character.talentGrenade)
        .Bind(8, character.talentCoin)
        .Bind(9, character.talentAid)
        .Bind(10, character.selectedWeaponId)
        .Bind(11, character.selectedSoldierId)
        .Bind(12, character.selectedAidId)
        .Bind(13, character.selectedGrenadeId)
        .Bind(14, character.selectedArmorId)
        .Bind(15, character.createdAt);
}

// ReadFight and InsertFight follow this order; the column at index 5, ended_at, is ?6 in the
// insert.
constexpr std::string_view FightColumns =
    "profile_id, client_id, server_id, character_id, started_at, ended_at, result, bonus";

FightRow ReadFight(const SqliteStatement& row) {
    FightRow fight;
    fight.profileId = row.Int64(0);
    fight.clientId = row.Text(1);
    fight.serverId = row.Text(2);
    fight.characterId = row.Text(3);
    fight.startedAt = row.Int64(4);
    // A fight still running has NULL in ended_at. Without this test the NULL would be read as a
    // number and the open fight would look as if it had ended.
    if (!row.IsNull(5)) {
        fight.endedAt = row.Int64(5);
    }
    fight.result = row.OptionalText(6);
    fight.bonus = row.OptionalText(7);
    return fight;
}

// Both purchase lookups select these five columns in this order; they spell the list out in their
// own SQL, so a change here means changing both queries.
PurchaseRow ReadPurchase(const SqliteStatement& row) {
    PurchaseRow purchase;
    purchase.transactionId = row.Text(0);
    purchase.profileId = row.Int64(1);
    purchase.requestId = row.Text(2);
    purchase.productKey = row.Text(3);
    purchase.grantedAt = row.Int64(4);
    return purchase;
}

// Joins the pieces of a query from left to right. The callers keep the result in a function-local
// static, so each text is built once, on first use, and not at every call.
template <class... Parts>
std::string Sql(Parts... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

// The most counters one statement reads or adds to; more are taken in turns.
constexpr std::size_t CountersAtOnce = 4;

// One row with the value of each kind ?3, ?4, ... (NULL where there is none) for the period ?1 and the
// profile ?2. One key lookup per column: a list after IN would build a temporary table at every run.
const std::string& ReadCountersSql() {
    // Built on the first call; C++ makes that initialization happen once even when several threads
    // arrive together. The text holds four subqueries, with ?3 to ?6 as their kinds, and column i
    // of the result belongs to parameter 3 + i.
    static const std::string text = [] {
        std::string made = "SELECT ";
        for (std::size_t i = 0; i < CountersAtOnce; ++i) {
            made += (i > 0 ? ", " : "") + std::string("(SELECT value FROM reward_counter WHERE kind = ?") +
                    std::to_string(3 + i) + " AND period = ?1 AND profile_id = ?2)";
        }
        return made;
    }();
    return text;
}

// One upsert of `count` rows: kind and amount in ?3 and ?4, then ?5 and ?6, ...; the period is ?1 and
// the profile ?2.
const std::string& AddToCountersSql(std::size_t count) {
    // One text per row count, prepared in advance so that no SQL is put together during a request.
    // For two rows the placeholders are (?3, ?1, ?2, ?4), (?5, ?1, ?2, ?6): row i takes its kind
    // from 3 + 2i and its amount from 4 + 2i.
    static const auto texts = [] {
        std::array<std::string, CountersAtOnce + 1> made;
        for (std::size_t n = 1; n <= CountersAtOnce; ++n) {
            std::string text = "INSERT INTO reward_counter (kind, period, profile_id, value) VALUES ";
            for (std::size_t i = 0; i < n; ++i) {
                text += (i > 0 ? ", (?" : "(?") + std::to_string(3 + 2 * i) + ", ?1, ?2, ?" +
                        std::to_string(4 + 2 * i) + ")";
            }
            // `excluded.value` is the amount the insert tried to store, so an existing counter of
            // 5 with an added 3 becomes 8, and a missing one starts at the amount itself.
            made[n] =
                text + " ON CONFLICT (kind, period, profile_id) DO UPDATE SET value = value + excluded.value";
        }
        return made;
    }();
    // The count must be from 1 to CountersAtOnce. Entry 0 is an empty text, which is why the
    // caller leaves early when it has nothing to add.
    return texts[count];
}

}  // namespace

// Ownership of the write lock decides the kind: a caller that passes a held lock gets a write
// transaction, one that passes an empty lock gets a read. The initializer of `_kind` asks the
// member `_writeLock`, since the parameter has been moved from by then, so `_writeLock` has to be
// declared before `_kind` in the class.
SqliteTransaction::SqliteTransaction(SqliteStorage& storage, std::unique_ptr<SqliteConnection> connection,
                                     std::unique_lock<std::mutex> writeLock)
    : _storage(storage),
      _connection(std::move(connection)),
      _writeLock(std::move(writeLock)),
      _kind(_writeLock.owns_lock() ? Kind::Write : Kind::Read) {
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so a write transaction cannot read first
    // and then fail to become a writer. Plain BEGIN is deferred: the snapshot of a reader starts
    // with its first query. If this throws, the destructor does not run and the connection is
    // closed with its member instead of going back to the storage.
    _connection->Statement(_kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN")->Run();
}

// Used for a request inside an open write batch. The batch already holds the write lock and the
// outer transaction, so this object takes no lock and marks its own part with a savepoint that can
// be undone alone.
SqliteTransaction::SqliteTransaction(SqliteStorage& storage, std::unique_ptr<SqliteConnection> connection,
                                     Kind kind)
    : _storage(storage), _connection(std::move(connection)), _kind(kind) {
    try {
        _connection->Statement("SAVEPOINT request")->Run();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the write
        // connection has to be handed back here. Otherwise it would be closed, and the open batch
        // with the earlier requests in it would be lost.
        _storage.Release(std::move(_connection), true);
        throw;
    }
}

// Ends the transaction on every path, including an exception in the caller. Nothing may escape a
// destructor, so a failed rollback is handled here and not reported.
SqliteTransaction::~SqliteTransaction() {
    if (!_finished) {
        try {
            if (_kind == Kind::Savepoint) {
                // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack, and
                // the RELEASE after it takes it off. Without the second step the next request of
                // the batch would open its savepoint nested inside this one.
                _connection->Statement("ROLLBACK TO request")->Run();
                _connection->Statement("RELEASE request")->Run();
            } else {
                _connection->Statement("ROLLBACK")->Run();
            }
        } catch (const SqliteError&) {
            // A connection that cannot roll back is in an unknown state: close it rather than reuse it,
            // and a batch that holds a request it cannot undo must not commit.
            if (_kind == Kind::Savepoint) {
                // The connection is kept in this case, because the storage still needs it to roll
                // back the whole batch at its end.
                _storage.BreakBatch();
            } else {
                _connection.reset();
            }
        }
    }
    // This runs in the destructor's body, before the members are destroyed, so a write transaction
    // still holds `_writeLock` while the write connection goes back. The next writer can get the
    // lock only after that. After a failed rollback of a plain transaction the pointer passed here
    // is empty.
    _storage.Release(std::move(_connection), _kind != Kind::Read);
}

// For a savepoint this only merges the request into the batch; its changes reach the file when the
// batch itself commits.
void SqliteTransaction::Commit() {
    _connection->Statement(_kind == Kind::Savepoint ? "RELEASE request" : "COMMIT")->Run();
    // Set only after the statement succeeded. When the commit throws, the flag stays false and the
    // destructor rolls back.
    _finished = true;
}

// Gives callers of the storage interface an error they can catch without knowing SQLite. Only
// constraint failures are translated; any other SqliteError, such as a busy or full database,
// passes through unchanged. The returned number of changed rows is what the methods that answer
// true or false compare with 1.
int SqliteTransaction::RunGuarded(SqliteStatement& statement) {
    try {
        return statement.Run();
    } catch (const SqliteError& error) {
        if (error.IsConstraint()) {
            throw ConstraintError(error.what());
        }
        throw;
    }
}

// --- tokens, profiles, imports

std::optional<TokenRow> SqliteTransaction::FindToken(const TokenHash& hash) {
    auto statement = _connection->Statement("SELECT hash, profile_id FROM token WHERE hash = ?1");
    statement->Bind(1, std::span<const uint8_t>(hash));
    if (!statement->Step()) {
        return std::nullopt;
    }
    // The hash is read back from the row rather than taken from the argument, so the caller gets
    // what is stored. A blob of the wrong size counts as no token.
    const auto stored = ReadTokenHash(*statement, 0);
    if (!stored.has_value()) {
        return std::nullopt;
    }
    TokenRow row;
    row.hash = *stored;
    row.profileId = statement->Int64(1);
    return row;
}

void SqliteTransaction::AddToken(const TokenHash& hash, int64_t profileId, int64_t now) {
    auto statement =
        _connection->Statement("INSERT INTO token (hash, profile_id, created_at) VALUES (?1, ?2, ?3)");
    statement->Bind(1, std::span<const uint8_t>(hash)).Bind(2, profileId).Bind(3, now);
    RunGuarded(*statement);
}

void SqliteTransaction::LockProfile(int64_t /*profileId*/) {
    // BEGIN IMMEDIATE already holds the database's only write lock.
}

// Inserts the profile and then one wallet row for every currency. TryCharge and Credit only
// update, so a currency without a row here could never be credited later. Both steps belong to the
// caller's transaction and are undone together.
int64_t SqliteTransaction::CreateProfile(const ProfileRow& profile, const Wallets& wallets) {
    auto statement = _connection->Statement(
        "INSERT INTO profile (name, name_key, is_name_changed, is_tutorial_completed, have_fraction, wins, "
        "loses, total_battles, win_streak, experience, dead_without_ads, wins_without_ads, vip_until, "
        "is_crown_equiped, social_id, daily_reward_day, daily_reward_streak, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    statement->Bind(1, profile.name)
        .Bind(2, NameKey(profile.name))
        .Bind(3, profile.isNameChanged)
        .Bind(4, profile.isTutorialCompleted)
        .Bind(5, profile.haveFraction)
        .Bind(6, profile.wins)
        .Bind(7, profile.loses)
        .Bind(8, profile.totalBattles)
        .Bind(9, profile.winStreak)
        .Bind(10, profile.experience)
        .Bind(11, profile.deadWithoutAds)
        .Bind(12, profile.winsWithoutAds)
        .Bind(13, profile.vipUntil)
        .Bind(14, profile.isCrownEquiped)
        .Bind(15, profile.socialId)
        .Bind(16, profile.dailyRewardDay)
        .Bind(17, profile.dailyRewardStreak)
        .Bind(18, profile.createdAt);
    RunGuarded(*statement);
    // Has to be read before the wallet inserts below, because each insert on this connection may
    // replace the last row id.
    const int64_t id = _connection->LastInsertRowId();

    auto wallet = _connection->Statement("INSERT INTO wallet (profile_id, type, value) VALUES (?1, ?2, ?3)");
    for (int32_t type = FirstCurrency; type <= LastCurrency; ++type) {
        // Currency types count from 1 and the array from 0, so type 1 is stored from wallets[0].
        // LoadWallets uses the same shift.
        wallet->Bind(1, id).Bind(2, type).Bind(3, wallets[static_cast<std::size_t>(type - 1)]);
        RunGuarded(*wallet);
        // SQLite refuses new bindings on a statement that has run and was not reset, so the reset
        // makes it ready for the next currency.
        wallet->Reset();
    }
    return id;
}

std::optional<ProfileRow> SqliteTransaction::LoadProfile(int64_t profileId) {
    static const std::string sql = Sql("SELECT ", ProfileColumns, " FROM profile WHERE id = ?1");
    auto statement = _connection->Statement(sql);
    statement->Bind(1, profileId);
    return statement->Step() ? std::optional<ProfileRow>(ReadProfile(*statement)) : std::nullopt;
}

// Does the work of FindToken and LoadProfile in one query. The inner join gives no row when the
// token is unknown or when its profile does not exist, and both come back as nothing.
std::optional<TokenProfileRow> SqliteTransaction::FindTokenProfile(const TokenHash& hash, bool /*forWrite*/) {
    // BEGIN IMMEDIATE already holds the database's only write lock (see LockProfile).
    static const std::string sql =
        Sql("SELECT ", ProfileColumns,
            ", caller.hash FROM (SELECT hash, profile_id FROM token WHERE hash = ?1) AS caller "
            "JOIN profile ON profile.id = caller.profile_id");
    auto statement = _connection->Statement(sql);
    statement->Bind(1, std::span<const uint8_t>(hash));
    if (!statement->Step()) {
        return std::nullopt;
    }
    // The profile fills columns 0 to 17, so the hash that follows it is at index 18.
    const auto stored = ReadTokenHash(*statement, ProfileColumnCount);
    if (!stored.has_value()) {
        return std::nullopt;
    }
    TokenProfileRow row;
    row.profile = ReadProfile(*statement);
    row.token.hash = *stored;
    // The join condition makes the two ids equal, so the token's own profile_id need not be
    // selected.
    row.token.profileId = row.profile.id;
    return row;
}

// Writes only the five values a finished fight changes and leaves the rest of the row alone, even
// where the passed profile differs. Those columns are also in SaveProfile, so the values should
// come from a profile loaded in the same transaction.
void SqliteTransaction::SaveFightTotals(const ProfileRow& profile) {
    auto statement = _connection->Statement(
        "UPDATE profile SET wins = ?2, loses = ?3, total_battles = ?4, win_streak = ?5, experience = ?6 "
        "WHERE id = ?1");
    statement->Bind(1, profile.id)
        .Bind(2, profile.wins)
        .Bind(3, profile.loses)
        .Bind(4, profile.totalBattles)
        .Bind(5, profile.winStreak)
        .Bind(6, profile.experience);
    RunGuarded(*statement);
}

// Overwrites every column except id and created_at with the passed values, so a caller should load
// the profile first and change what it needs. An unknown id updates no row and raises no error.
void SqliteTransaction::SaveProfile(const ProfileRow& profile) {
    auto statement = _connection->Statement(
        "UPDATE profile SET name = ?2, name_key = ?3, is_name_changed = ?4, is_tutorial_completed = ?5, "
        "have_fraction = ?6, wins = ?7, loses = ?8, total_battles = ?9, win_streak = ?10, experience = ?11, "
        "dead_without_ads = ?12, wins_without_ads = ?13, vip_until = ?14, is_crown_equiped = ?15, "
        "social_id = ?16, daily_reward_day = ?17, daily_reward_streak = ?18 WHERE id = ?1");
    statement->Bind(1, profile.id)
        .Bind(2, profile.name)
        .Bind(3, NameKey(profile.name))
        .Bind(4, profile.isNameChanged)
        .Bind(5, profile.isTutorialCompleted)
        .Bind(6, profile.haveFraction)
        .Bind(7, profile.wins)
        .Bind(8, profile.loses)
        .Bind(9, profile.totalBattles)
        .Bind(10, profile.winStreak)
        .Bind(11, profile.experience)
        .Bind(12, profile.deadWithoutAds)
        .Bind(13, profile.winsWithoutAds)
        .Bind(14, profile.vipUntil)
        .Bind(15, profile.isCrownEquiped)
        .Bind(16, profile.socialId)
        .Bind(17, profile.dailyRewardDay)
        .Bind(18, profile.dailyRewardStreak);
    RunGuarded(*statement);
}

// Compares name keys, so two names count as the same when NameKey maps them to the same key. The
// profile given as the exception is left out, which lets a player save a name whose key is already
// their own.
bool SqliteTransaction::IsNameTaken(std::string_view name, int64_t exceptProfileId) {
    auto statement = _connection->Statement("SELECT 1 FROM profile WHERE name_key = ?1 AND id <> ?2");
    statement->Bind(1, NameKey(name)).Bind(2, exceptProfileId);
    return statement->Step();
}

std::optional<int64_t> SqliteTransaction::FindProfileBySocialId(std::string_view socialId) {
    auto statement = _connection->Statement("SELECT id FROM profile WHERE social_id = ?1");
    statement->Bind(1, socialId);
    return statement->Step() ? std::optional<int64_t>(statement->Int64(0)) : std::nullopt;
}

// Finds a repeated import: the same device, the same body hash, and a time at or after `since`.
// With several matches the newest one wins.
std::optional<int64_t> SqliteTransaction::FindImport(std::string_view deviceId,
                                                     std::span<const uint8_t> bodyHash, int64_t since) {
    auto statement = _connection->Statement(
        "SELECT profile_id FROM device_import WHERE device_id = ?1 AND imported_at >= ?2 AND body_hash = ?3 "
        "ORDER BY imported_at DESC LIMIT 1");
    statement->Bind(1, deviceId).Bind(2, since).Bind(3, bodyHash);
    return statement->Step() ? std::optional<int64_t>(statement->Int64(0)) : std::nullopt;
}

void SqliteTransaction::RecordImport(std::string_view deviceId, std::span<const uint8_t> bodyHash,
                                     int64_t profileId, int64_t now) {
    auto statement = _connection->Statement(
        "INSERT INTO device_import (device_id, imported_at, body_hash, profile_id) VALUES (?1, ?2, ?3, ?4)");
    statement->Bind(1, deviceId).Bind(2, now).Bind(3, bodyHash).Bind(4, profileId);
    RunGuarded(*statement);
}

// --- wallets

Wallets SqliteTransaction::LoadWallets(int64_t profileId) {
    // Starts from zeros, so a currency without a row reads as 0.
    Wallets wallets{};
    auto statement = _connection->Statement("SELECT type, value FROM wallet WHERE profile_id = ?1");
    statement->Bind(1, profileId);
    while (statement->Step()) {
        const int32_t type = statement->Int(0);
        // The type becomes an array index on the next line, so a row with a type outside the known
        // range is skipped.
        if (type >= FirstCurrency && type <= LastCurrency) {
            wallets[static_cast<std::size_t>(type - 1)] = statement->Int(1);
        }
    }
    return wallets;
}

// The balance check and the subtraction are one statement, so the balance cannot fall below zero.
// From 100, a charge of 30 leaves 70 and returns true, while a charge of 101 matches no row,
// changes nothing and returns false. A missing wallet also returns false.
bool SqliteTransaction::TryCharge(int64_t profileId, int32_t type, int32_t amount) {
    // A negative amount would pass the balance check and add money. Zero is allowed and succeeds
    // when the wallet exists.
    if (amount < 0) {
        return false;
    }
    auto statement = _connection->Statement(
        "UPDATE wallet SET value = value - ?1 WHERE profile_id = ?2 AND type = ?3 AND value >= ?1");
    statement->Bind(1, amount).Bind(2, profileId).Bind(3, type);
    return RunGuarded(*statement) == 1;
}

void SqliteTransaction::Credit(int64_t profileId, int32_t type, int32_t amount) {
    if (amount <= 0) {
        return;
    }
    // The sum is capped at the largest int32_t, which is what LoadWallets reads. SQLite adds in 64
    // bits, so 2147483600 + 100 is computed in full and then cut to 2147483647.
    auto statement = _connection->Statement(
        "UPDATE wallet SET value = MIN(value + ?1, 2147483647) WHERE profile_id = ?2 AND type = ?3");
    statement->Bind(1, amount).Bind(2, profileId).Bind(3, type);
    RunGuarded(*statement);
}

// --- characters and owned items

std::vector<CharacterRow> SqliteTransaction::LoadCharacters(int64_t profileId) {
    // Oldest first. The rowid settles equal creation times, so characters made in the same moment
    // keep a stable order between calls.
    std::vector<CharacterRow> characters;
    static const std::string sql = Sql("SELECT ", CharacterColumns,
                                       " FROM profile_character WHERE profile_id = ?1 "
                                       "ORDER BY created_at, rowid");
    auto statement = _connection->Statement(sql);
    statement->Bind(1, profileId);
    while (statement->Step()) {
        characters.push_back(ReadCharacter(*statement));
    }
    return characters;
}

// Asks for the owner as well as the id, so a character of another profile is reported as not
// found.
std::optional<CharacterRow> SqliteTransaction::FindCharacter(int64_t profileId,
                                                             std::string_view characterId) {
    static const std::string sql =
        Sql("SELECT ", CharacterColumns, " FROM profile_character WHERE id = ?1 AND profile_id = ?2");
    auto statement = _connection->Statement(sql);
    statement->Bind(1, characterId).Bind(2, profileId);
    return statement->Step() ? std::optional<CharacterRow>(ReadCharacter(*statement)) : std::nullopt;
}

void SqliteTransaction::InsertCharacter(const CharacterRow& character) {
    static const std::string sql =
        Sql("INSERT INTO profile_character (", CharacterColumns,
            ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    auto statement = _connection->Statement(sql);
    BindCharacter(*statement, character);
    RunGuarded(*statement);
}

// The owner is part of the WHERE clause, so this neither moves a character to another profile nor
// changes one that belongs to someone else; in that case no row is updated and no error is raised.
void SqliteTransaction::SaveCharacter(const CharacterRow& character) {
    auto statement = _connection->Statement(
        "UPDATE profile_character SET fraction = ?3, level = ?4, max_buyed_level = ?5, is_selected = ?6, "
        "talent_grenade = ?7, talent_coin = ?8, talent_aid = ?9, selected_weapon_id = ?10, "
        "selected_soldier_id = ?11, selected_aid_id = ?12, selected_grenade_id = ?13, "
        "selected_armor_id = ?14, created_at = ?15 WHERE id = ?1 AND profile_id = ?2");
    BindCharacter(*statement, character);
    RunGuarded(*statement);
}

// One statement sets the flag on the chosen character and clears it on the others, because (id =
// ?2) gives 1 or 0 for each row. There is no moment with two selected. An id the profile does not
// own clears the flag everywhere, so the caller should check it with FindCharacter first.
void SqliteTransaction::SelectCharacter(int64_t profileId, std::string_view characterId) {
    auto statement =
        _connection->Statement("UPDATE profile_character SET is_selected = (id = ?2) WHERE profile_id = ?1");
    statement->Bind(1, profileId).Bind(2, characterId);
    RunGuarded(*statement);
}

std::vector<OwnedWeapon> SqliteTransaction::LoadWeapons(std::string_view characterId) {
    std::vector<OwnedWeapon> weapons;
    auto statement = _connection->Statement(
        "SELECT weapon_id, level FROM owned_weapon WHERE character_id = ?1 ORDER BY weapon_id");
    statement->Bind(1, characterId);
    while (statement->Step()) {
        weapons.push_back({statement->Int(0), statement->Int(1)});
    }
    return weapons;
}

// Adds the weapon, or sets the level when the character already has it. The level is replaced and
// not raised, so a lower value is stored as given.
void SqliteTransaction::SaveWeapon(std::string_view characterId, const OwnedWeapon& weapon) {
    auto statement = _connection->Statement(
        "INSERT INTO owned_weapon (character_id, weapon_id, level) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (character_id, weapon_id) DO UPDATE SET level = excluded.level");
    statement->Bind(1, characterId).Bind(2, weapon.id).Bind(3, weapon.level);
    RunGuarded(*statement);
}

std::vector<OwnedEquipment> SqliteTransaction::LoadEquipment(std::string_view characterId) {
    std::vector<OwnedEquipment> items;
    auto statement = _connection->Statement(
        "SELECT type, item_id, level FROM owned_equipment WHERE character_id = ?1 ORDER BY type, item_id");
    statement->Bind(1, characterId);
    while (statement->Step()) {
        items.push_back({statement->Int(0), statement->Int(1), statement->Int(2)});
    }
    return items;
}

// The key is the type together with the item id, so two items with the same id and different types
// are separate rows.
void SqliteTransaction::SaveEquipment(std::string_view characterId, const OwnedEquipment& item) {
    auto statement = _connection->Statement(
        "INSERT INTO owned_equipment (character_id, type, item_id, level) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (character_id, type, item_id) DO UPDATE SET level = excluded.level");
    statement->Bind(1, characterId).Bind(2, item.type).Bind(3, item.id).Bind(4, item.level);
    RunGuarded(*statement);
}

std::vector<OwnedSoldier> SqliteTransaction::LoadSoldiers(std::string_view characterId) {
    std::vector<OwnedSoldier> soldiers;
    auto statement = _connection->Statement(
        "SELECT soldier_id, level, skin_id FROM owned_soldier WHERE character_id = ?1 ORDER BY soldier_id");
    statement->Bind(1, characterId);
    while (statement->Step()) {
        soldiers.push_back({statement->Int(0), statement->Int(1), statement->Int(2)});
    }
    return soldiers;
}

// Updates both the level and the skin of a soldier already owned, so the caller has to pass the
// current skin even when only the level changed.
void SqliteTransaction::SaveSoldier(std::string_view characterId, const OwnedSoldier& soldier) {
    auto statement = _connection->Statement(
        "INSERT INTO owned_soldier (character_id, soldier_id, level, skin_id) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (character_id, soldier_id) DO UPDATE SET level = excluded.level, skin_id = "
        "excluded.skin_id");
    statement->Bind(1, characterId).Bind(2, soldier.id).Bind(3, soldier.level).Bind(4, soldier.skinId);
    RunGuarded(*statement);
}

std::vector<int32_t> SqliteTransaction::LoadSkins(int64_t profileId) {
    std::vector<int32_t> skins;
    auto statement =
        _connection->Statement("SELECT skin_id FROM owned_skin WHERE profile_id = ?1 ORDER BY skin_id");
    statement->Bind(1, profileId);
    while (statement->Step()) {
        skins.push_back(statement->Int(0));
    }
    return skins;
}

// Adding a skin twice is harmless: the second insert meets the existing row and does nothing.
void SqliteTransaction::AddSkin(int64_t profileId, int32_t skinId) {
    auto statement = _connection->Statement(
        "INSERT INTO owned_skin (profile_id, skin_id) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
    statement->Bind(1, profileId).Bind(2, skinId);
    RunGuarded(*statement);
}

// --- fights

std::optional<FightRow> SqliteTransaction::FindFight(int64_t profileId, std::string_view clientId) {
    static const std::string sql =
        Sql("SELECT ", FightColumns, " FROM fight WHERE profile_id = ?1 AND client_id = ?2");
    auto statement = _connection->Statement(sql);
    statement->Bind(1, profileId).Bind(2, clientId);
    return statement->Step() ? std::optional<FightRow>(ReadFight(*statement)) : std::nullopt;
}

void SqliteTransaction::InsertFight(const FightRow& fight) {
    static const std::string sql =
        Sql("INSERT INTO fight (", FightColumns, ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    auto statement = _connection->Statement(sql);
    statement->Bind(1, fight.profileId)
        .Bind(2, fight.clientId)
        .Bind(3, fight.serverId)
        .Bind(4, fight.characterId)
        .Bind(5, fight.startedAt)
        .Bind(7, fight.result)
        .Bind(8, fight.bonus);
    // An open fight is stored with NULL in ended_at. FinishFight and the count of open fights look
    // for that NULL, so a number such as 0 in its place would make the fight count as finished.
    if (fight.endedAt.has_value()) {
        statement->Bind(6, *fight.endedAt);
    } else {
        statement->BindNull(6);
    }
    RunGuarded(*statement);
}

// A fight started exactly at `since` is included.
int32_t SqliteTransaction::CountStartedFights(int64_t profileId, int64_t since, bool openOnly) {
    // Two statements, not one with a flag: the open ones are counted on their own partial index only when
    // the query names that index's condition word for word.
    auto statement = _connection->Statement(
        openOnly
            ? "SELECT count(*) FROM fight WHERE profile_id = ?1 AND started_at >= ?2 "
              "AND ended_at IS NULL AND server_id <> ''"
            : "SELECT count(*) FROM fight WHERE profile_id = ?1 AND started_at >= ?2 AND server_id <> ''");
    statement->Bind(1, profileId).Bind(2, since);
    return statement->Step() ? statement->Int(0) : 0;
}

// Ends a fight once. The condition on ended_at makes a repeated call match no row and return
// false, so the first end time and result stay. An unknown fight gives false too; FindFight tells
// the two apart.
bool SqliteTransaction::FinishFight(int64_t profileId, std::string_view clientId, int64_t endedAt,
                                    std::string_view result) {
    auto statement = _connection->Statement(
        "UPDATE fight SET ended_at = ?3, result = ?4 "
        "WHERE profile_id = ?1 AND client_id = ?2 AND ended_at IS NULL");
    statement->Bind(1, profileId).Bind(2, clientId).Bind(3, endedAt).Bind(4, result);
    return RunGuarded(*statement) == 1;
}

// The fight must be finished and have no bonus yet, so FinishFight has to come first and a second
// bonus is refused. False covers an unknown fight, an open one and one whose bonus is already
// saved.
bool SqliteTransaction::SaveFightBonus(int64_t profileId, std::string_view clientId, std::string_view bonus) {
    auto statement = _connection->Statement(
        "UPDATE fight SET bonus = ?3 "
        "WHERE profile_id = ?1 AND client_id = ?2 AND ended_at IS NOT NULL AND bonus IS NULL");
    statement->Bind(1, profileId).Bind(2, clientId).Bind(3, bonus);
    return RunGuarded(*statement) == 1;
}

// --- claims, request ids, counters

bool SqliteTransaction::TryClaim(std::string_view kind, int64_t period, int64_t profileId, int64_t now) {
    auto statement = _connection->Statement(
        "INSERT INTO reward_claim (kind, period, profile_id, claimed_at) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT DO NOTHING");
    statement->Bind(1, kind).Bind(2, period).Bind(3, profileId).Bind(4, now);
    // A conflict with an earlier claim inserts nothing and gives 0 rows, so true goes only to the
    // call that stored the claim. The reward should be paid in the same transaction, so that a
    // rollback takes back both.
    return RunGuarded(*statement) == 1;
}

// Only looks. A caller about to pay out should rely on the answer of TryClaim, which also stores
// the claim.
bool SqliteTransaction::HasClaim(std::string_view kind, int64_t period, int64_t profileId) {
    auto statement = _connection->Statement(
        "SELECT 1 FROM reward_claim WHERE kind = ?1 AND period = ?2 AND profile_id = ?3");
    statement->Bind(1, kind).Bind(2, period).Bind(3, profileId);
    return statement->Step();
}

// True on the first sight of a request id and false on a repeat, which lets the caller skip work
// it has already done. The record disappears if the transaction rolls back, so a failed request
// can be sent again with the same id.
bool SqliteTransaction::TryRecordRequest(std::string_view kind, int64_t profileId, std::string_view requestId,
                                         int64_t now) {
    auto statement = _connection->Statement(
        "INSERT INTO request_once (kind, profile_id, request_id, received_at) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT DO NOTHING");
    statement->Bind(1, kind).Bind(2, profileId).Bind(3, requestId).Bind(4, now);
    return RunGuarded(*statement) == 1;
}

int64_t SqliteTransaction::ReadCounter(std::string_view kind, int64_t period, int64_t profileId) {
    auto statement = _connection->Statement(
        "SELECT value FROM reward_counter WHERE kind = ?1 AND period = ?2 AND profile_id = ?3");
    statement->Bind(1, kind).Bind(2, period).Bind(3, profileId);
    // A counter that was never added to has no row and reads as 0, the same value ReadCounters
    // gives for it.
    return statement->Step() ? statement->Int64(0) : 0;
}

// The first call creates the counter with the amount, and later calls add to it. A negative amount
// lowers it.
void SqliteTransaction::AddToCounter(std::string_view kind, int64_t period, int64_t profileId,
                                     int64_t amount) {
    auto statement = _connection->Statement(
        "INSERT INTO reward_counter (kind, period, profile_id, value) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (kind, period, profile_id) DO UPDATE SET value = value + excluded.value");
    statement->Bind(1, kind).Bind(2, period).Bind(3, profileId).Bind(4, amount);
    RunGuarded(*statement);
}

// Fills in the value of every entry in place and keeps the kinds. Six counters take two runs, of
// four and then two; an empty span runs nothing.
void SqliteTransaction::ReadCounters(int64_t period, int64_t profileId, std::span<CounterValue> counters) {
    for (std::size_t from = 0; from < counters.size(); from += CountersAtOnce) {
        // The subspan refers to the caller's own entries, so writing to `part` below fills
        // `counters`.
        const auto part = counters.subspan(from, std::min(CountersAtOnce, counters.size() - from));
        auto statement = _connection->Statement(ReadCountersSql());
        statement->Bind(1, period).Bind(2, profileId);
        for (std::size_t i = 0; i < part.size(); ++i) {
            statement->Bind(static_cast<int>(3 + i), part[i].kind);
        }
        const bool read = statement->Step();
        // Reads as many columns as kinds were bound. In a last group of two, the columns of the
        // spare parameters are ignored, so what they hold does not matter.
        for (std::size_t i = 0; i < part.size(); ++i) {
            part[i].value = read ? statement->Int64(static_cast<int>(i)) : 0;  // NULL reads as 0
        }
    }
}

// Gathers the amounts that are not zero into groups of up to four and writes each group with one
// upsert. Five such amounts make one statement of four rows and one of a single row.
void SqliteTransaction::AddToCounters(int64_t period, int64_t profileId,
                                      std::span<const CounterValue> amounts) {
    // Pointers into `amounts`, not copies. They are used before this method returns, while the
    // caller's span is still valid.
    std::array<const CounterValue*, CountersAtOnce> part{};
    std::size_t count = 0;
    const auto flush = [&] {
        if (count == 0) {
            return;
        }
        auto statement = _connection->Statement(AddToCountersSql(count));
        statement->Bind(1, period).Bind(2, profileId);
        for (std::size_t i = 0; i < count; ++i) {
            statement->Bind(static_cast<int>(3 + 2 * i), part[i]->kind)
                .Bind(static_cast<int>(4 + 2 * i), part[i]->value);
        }
        RunGuarded(*statement);
        count = 0;
    };
    for (const CounterValue& amount : amounts) {
        // Adding zero would change no value but still cost a write, or create a row holding 0,
        // which reads the same as no row.
        if (amount.value == 0) {
            continue;
        }
        part[count++] = &amount;
        if (count == CountersAtOnce) {
            flush();
        }
    }
    // Writes the last group when it is not full; it does nothing when the loop has just flushed or
    // there was nothing to add.
    flush();
}

// --- daily quests

std::optional<int64_t> SqliteTransaction::LoadQuestDay(int64_t profileId) {
    auto statement = _connection->Statement("SELECT day FROM quest_day WHERE profile_id = ?1");
    statement->Bind(1, profileId);
    return statement->Step() ? std::optional<int64_t>(statement->Int64(0)) : std::nullopt;
}

// Replaces all quests of the profile with those of the new day. An empty list still clears the old
// quests and moves the day. The delete, the day and the inserts rely on the surrounding
// transaction to appear as one change.
void SqliteTransaction::StartQuestDay(int64_t profileId, int64_t day, const std::vector<QuestRow>& quests) {
    // The old quests go first, whatever their day, so the profile is left with the quests of one
    // day and LoadQuests needs no filter on it.
    _connection->Statement("DELETE FROM quest WHERE profile_id = ?1")->Bind(1, profileId).Run();
    auto dayRow = _connection->Statement(
        "INSERT INTO quest_day (profile_id, day) VALUES (?1, ?2) "
        "ON CONFLICT (profile_id) DO UPDATE SET day = excluded.day");
    dayRow->Bind(1, profileId).Bind(2, day);
    RunGuarded(*dayRow);

    auto insert = _connection->Statement(
        "INSERT INTO quest (id, profile_id, day, position, type, target, reward, progress, picked) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    for (const QuestRow& quest : quests) {
        insert->Bind(1, quest.id)
            .Bind(2, profileId)
            .Bind(3, day)
            .Bind(4, quest.position)
            .Bind(5, quest.type)
            .Bind(6, quest.target)
            .Bind(7, quest.reward)
            .Bind(8, quest.progress)
            .Bind(9, quest.picked);
        RunGuarded(*insert);
        insert->Reset();
    }
}

std::vector<QuestRow> SqliteTransaction::LoadQuests(int64_t profileId) {
    std::vector<QuestRow> quests;
    auto statement = _connection->Statement(
        "SELECT id, profile_id, day, position, type, target, reward, progress, picked FROM quest "
        "WHERE profile_id = ?1 ORDER BY position");
    statement->Bind(1, profileId);
    while (statement->Step()) {
        QuestRow quest;
        quest.id = statement->Text(0);
        quest.profileId = statement->Int64(1);
        quest.day = statement->Int64(2);
        quest.position = statement->Int(3);
        quest.type = statement->Int(4);
        quest.target = statement->Int(5);
        quest.reward = statement->Int(6);
        quest.progress = statement->Int(7);
        quest.picked = statement->Bool(8);
        quests.push_back(std::move(quest));
    }
    return quests;
}

// Adds progress to the profile's quests of one day whose reward has not been picked. A type for
// which there is no such quest changes nothing. Amounts of zero or less are skipped, so progress
// does not go down.
void SqliteTransaction::AddQuestProgress(int64_t profileId, int64_t day,
                                         std::span<const QuestProgress> progress) {
    // Up to three types in one statement; a slot left unbound (NULL) matches no quest. Compared one by
    // one: a list after IN would build a temporary table at every run.
    constexpr std::size_t TypesAtOnce = 3;
    std::array<QuestProgress, TypesAtOnce> part{};
    std::size_t count = 0;
    const auto flush = [&] {
        if (count == 0) {
            return;
        }
        // The CASE has no ELSE, which works because the WHERE clause lets through only rows whose
        // type equals one of the three slots. When either is changed the other must follow, since
        // a row without a matching branch would get NULL as its progress.
        auto statement = _connection->Statement(
            "UPDATE quest SET progress = MIN(progress + CASE type WHEN ?3 THEN ?4 WHEN ?5 THEN ?6 WHEN ?7 "
            "THEN ?8 END, 2147483647) "
            "WHERE profile_id = ?1 AND day = ?2 AND picked = 0 AND (type = ?3 OR type = ?5 OR type = ?7)");
        statement->Bind(1, profileId).Bind(2, day);
        // Slots from `count` on must hold no binding: a type left over from an earlier run would
        // match its quests and add the old amount again.
        for (std::size_t i = 0; i < count; ++i) {
            statement->Bind(static_cast<int>(3 + 2 * i), part[i].type)
                .Bind(static_cast<int>(4 + 2 * i), part[i].amount);
        }
        RunGuarded(*statement);
        count = 0;
    };
    for (const QuestProgress& added : progress) {
        if (added.amount <= 0) {
            continue;
        }
        // A type named twice adds both amounts.
        const auto same = std::find_if(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(count),
                                       [&](const QuestProgress& held) { return held.type == added.type; });
        if (same != part.begin() + static_cast<std::ptrdiff_t>(count)) {
            // Added in 64 bits and then capped, so two large amounts cannot overflow the int32_t
            // field. Type 2 given with 3 and again with 4 is sent once with 7.
            same->amount = static_cast<int32_t>(
                std::min<int64_t>(static_cast<int64_t>(same->amount) + added.amount, INT32_MAX));
            continue;
        }
        part[count++] = added;
        if (count == TypesAtOnce) {
            flush();
        }
    }
    flush();
}

// Lets the reward of a quest be taken once: the first call returns true, a repeat false, as does a
// quest of another profile. It does not compare progress with target, so the caller has to do that
// before paying.
bool SqliteTransaction::MarkQuestPicked(int64_t profileId, std::string_view questId) {
    auto statement = _connection->Statement(
        "UPDATE quest SET picked = 1 WHERE profile_id = ?1 AND id = ?2 AND picked = 0");
    statement->Bind(1, profileId).Bind(2, questId);
    return RunGuarded(*statement) == 1;
}

// --- leaderboards

void SqliteTransaction::AddScore(int64_t profileId, int64_t period, int64_t frags, int64_t damage) {
    auto statement = _connection->Statement(
        "INSERT INTO lb_score (period, profile_id, frags, damage) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (period, profile_id) DO UPDATE SET frags = frags + excluded.frags, "
        "damage = damage + excluded.damage");
    statement->Bind(1, period).Bind(2, profileId).Bind(3, frags).Bind(4, damage);
    RunGuarded(*statement);
}

// Profiles with a score of zero are left out. Equal scores are ordered by profile id, so the list
// is the same at every call and the limit cuts a tie at a predictable point. SQLite takes a
// negative limit as no limit.
std::vector<ScoreRow> SqliteTransaction::TopScores(int64_t period, ScoreKind kind, int32_t limit) {
    // The column is chosen from two constant texts, never from request data.
    auto statement = _connection->Statement(
        kind == ScoreKind::Frags
            ? "SELECT s.profile_id, p.name, p.experience, s.frags FROM lb_score s JOIN profile p ON p.id = "
              "s.profile_id WHERE s.period = ?1 AND s.frags > 0 ORDER BY s.frags DESC, s.profile_id LIMIT ?2"
            : "SELECT s.profile_id, p.name, p.experience, s.damage FROM lb_score s JOIN profile p ON p.id = "
              "s.profile_id WHERE s.period = ?1 AND s.damage > 0 ORDER BY s.damage DESC, s.profile_id LIMIT "
              "?2");
    statement->Bind(1, period).Bind(2, limit);
    std::vector<ScoreRow> rows;
    while (statement->Step()) {
        ScoreRow row;
        row.profileId = statement->Int64(0);
        row.name = statement->Text(1);
        row.experience = statement->Int(2);
        row.value = statement->Int64(3);
        // Equal scores share a place: the place is one more than the number of better scores.
        row.place = !rows.empty() && rows.back().value == row.value ? rows.back().place
                                                                    : static_cast<int32_t>(rows.size()) + 1;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Finds the place of one profile without building the list. A profile without a score, or with a
// score of zero, has no place and gives nothing, which matches the rows TopScores leaves out.
std::optional<ScoreRow> SqliteTransaction::ScoreOf(int64_t profileId, int64_t period, ScoreKind kind) {
    auto own = _connection->Statement(
        kind == ScoreKind::Frags
            ? "SELECT p.name, p.experience, s.frags FROM lb_score s JOIN profile p ON p.id = s.profile_id "
              "WHERE s.period = ?1 AND s.profile_id = ?2 AND s.frags > 0"
            : "SELECT p.name, p.experience, s.damage FROM lb_score s JOIN profile p ON p.id = s.profile_id "
              "WHERE s.period = ?1 AND s.profile_id = ?2 AND s.damage > 0");
    own->Bind(1, period).Bind(2, profileId);
    if (!own->Step()) {
        return std::nullopt;
    }
    ScoreRow row;
    row.profileId = profileId;
    row.name = own->Text(0);
    row.experience = own->Int(1);
    row.value = own->Int64(2);

    auto better = _connection->Statement(
        kind == ScoreKind::Frags ? "SELECT COUNT(*) FROM lb_score WHERE period = ?1 AND frags > ?2"
                                 : "SELECT COUNT(*) FROM lb_score WHERE period = ?1 AND damage > ?2");
    better->Bind(1, period).Bind(2, row.value);
    // Counts strictly better scores, so ties share a place as in TopScores: among 50, 40, 40 and
    // 30, the score 30 has three above it and gets place 4, and both scores of 40 get place 2.
    row.place = better->Step() ? better->Int(0) + 1 : 1;
    return row;
}

// --- store purchases

std::optional<PurchaseRow> SqliteTransaction::FindPurchaseByRequest(int64_t profileId,
                                                                    std::string_view requestId) {
    auto statement = _connection->Statement(
        "SELECT transaction_id, profile_id, request_id, product_key, granted_at FROM purchase "
        "WHERE profile_id = ?1 AND request_id = ?2");
    statement->Bind(1, profileId).Bind(2, requestId);
    return statement->Step() ? std::optional<PurchaseRow>(ReadPurchase(*statement)) : std::nullopt;
}

// Searches across all profiles. The caller has to compare the profileId of the result with its own
// to learn whether the transaction was granted to someone else.
std::optional<PurchaseRow> SqliteTransaction::FindPurchaseByTransaction(std::string_view transactionId) {
    auto statement = _connection->Statement(
        "SELECT transaction_id, profile_id, request_id, product_key, granted_at FROM purchase "
        "WHERE transaction_id = ?1");
    statement->Bind(1, transactionId);
    return statement->Step() ? std::optional<PurchaseRow>(ReadPurchase(*statement)) : std::nullopt;
}

// Has no ON CONFLICT clause, unlike the inserts that return true or false, so a row that breaks a
// constraint of the table raises ConstraintError instead of being skipped.
void SqliteTransaction::InsertPurchase(const PurchaseRow& purchase) {
    auto statement = _connection->Statement(
        "INSERT INTO purchase (transaction_id, profile_id, request_id, product_key, granted_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    statement->Bind(1, purchase.transactionId)
        .Bind(2, purchase.profileId)
        .Bind(3, purchase.requestId)
        .Bind(4, purchase.productKey)
        .Bind(5, purchase.grantedAt);
    RunGuarded(*statement);
}

// Uses up a reward id: true when this call stored it, false when the insert met an existing row.
// As with TryClaim, the payment belongs in the same transaction.
bool SqliteTransaction::TryUseAdReward(std::string_view rewardId, int64_t profileId, int64_t now) {
    auto statement = _connection->Statement(
        "INSERT INTO ad_reward (reward_id, profile_id, paid_at) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING");
    statement->Bind(1, rewardId).Bind(2, profileId).Bind(3, now);
    return RunGuarded(*statement) == 1;
}

// --- logs

bool SqliteTransaction::InsertErrorReport(const ErrorReportRow& report) {
    auto statement = _connection->Statement(
        "INSERT INTO error_report (id, profile_id, device_id, method, uri, request_json, error_message, "
        "received_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (id) DO NOTHING");
    statement->Bind(1, report.id)
        .Bind(3, report.deviceId)
        .Bind(4, report.method)
        .Bind(5, report.uri)
        .Bind(6, report.requestJson)
        .Bind(7, report.errorMessage)
        .Bind(8, report.receivedAt);
    // A report may come without a known profile, which is stored as NULL rather than as an id that
    // belongs to nobody.
    if (report.profileId.has_value()) {
        statement->Bind(2, *report.profileId);
    } else {
        statement->BindNull(2);
    }
    return RunGuarded(*statement) == 1;
}

// Stores a batch of timings with the same profile and the same receive time, reusing one prepared
// statement for all rows. An empty batch inserts nothing.
void SqliteTransaction::InsertTimings(std::optional<int64_t> profileId, int64_t now,
                                      std::span<const TimingRow> rows) {
    auto statement = _connection->Statement(
        "INSERT INTO timing_log (profile_id, method, path, duration, received_at) VALUES (?1, ?2, ?3, ?4, "
        "?5)");
    for (const TimingRow& row : rows) {
        if (profileId.has_value()) {
            statement->Bind(1, *profileId);
        } else {
            statement->BindNull(1);
        }
        statement->Bind(2, row.method).Bind(3, row.path).Bind(4, row.duration).Bind(5, now);
        RunGuarded(*statement);
        // Makes the statement ready for the bindings of the next row.
        statement->Reset();
    }
}

// Keeps about the newest rows of each log. With a highest id of 1000 and a limit of 100, ids up to
// 900 are deleted and 901 to 1000 stay; gaps in the ids leave fewer rows than the limit. In an
// empty table MAX is NULL, the comparison matches nothing and no row is deleted. A limit of 0
// empties the log.
void SqliteTransaction::TrimLogs(int64_t maxErrorReports, int64_t maxTimings) {
    // Row ids grow with every insert, so the rows below the newest ids are the oldest.
    _connection
        ->Statement("DELETE FROM error_report WHERE rowid <= (SELECT MAX(rowid) FROM error_report) - ?1")
        ->Bind(1, maxErrorReports)
        .Run();
    _connection->Statement("DELETE FROM timing_log WHERE id <= (SELECT MAX(id) FROM timing_log) - ?1")
        ->Bind(1, maxTimings)
        .Run();
}

}  // namespace backend::storage::sqlite
