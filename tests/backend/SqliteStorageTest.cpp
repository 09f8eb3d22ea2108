// The SQLite storage on its own: the invariants its schema keeps whatever a rule does.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "backend/storage/sqlite/SqliteDatabase.h"
#include "backend/storage/sqlite/SqliteSchema.h"
#include "backend/storage/sqlite/SqliteStorage.h"
#include "tests/backend/BackendTestKit.h"

namespace backend_tests {
namespace {

using backend::storage::ConstraintError;
using backend::storage::ProfileRow;
using backend::storage::Wallets;
using backend::storage::sqlite::SqliteConnection;
using backend::storage::sqlite::SqliteError;
using backend::storage::sqlite::SqliteSchema;
using backend::storage::sqlite::SqliteStorage;

// Gives each test a database file in a folder of its own. Open() can be called again on the same
// path to see what survives a restart. Several tests also open a plain SqliteConnection on that
// file, to look at or change rows beneath the storage's interface; such a connection sees only
// what has been committed. In a Wallets value the first entry is the balance that the tests charge
// and credit as type 1.
class SqliteStorageTest : public ::testing::Test {
  protected:
    std::string Path() const { return (_folder.Path() / "backend.db").string(); }
    // The caller owns the storage, so a bare Open() statement creates the file and destroys the
    // storage again at once.
    std::unique_ptr<SqliteStorage> Open() {
        return std::make_unique<SqliteStorage>(SqliteStorage::Options{Path()});
    }

    // Runs and commits a write transaction of its own, so the tests call it only while they hold
    // no write transaction themselves. Names must differ within a test, because the schema refuses
    // a duplicate.
    int64_t AddProfile(SqliteStorage& storage, const std::string& name, Wallets wallets = {1000, 0, 0}) {
        auto transaction = storage.Write();
        ProfileRow profile;
        profile.name = name;
        const int64_t id = transaction->CreateProfile(profile, wallets);
        transaction->Commit();
        return id;
    }

    // As a fixture member it outlives the storages and connections, which are locals of the test
    // bodies.
    TempFolder _folder;
};

TEST_F(SqliteStorageTest, NewDatabaseIsInWalModeAtTheCurrentSchemaVersion) {
    Open();
    // WAL mode is recorded in the database file itself, so a separate connection can read it back
    // after the storage is gone.
    SqliteConnection connection(Path());
    EXPECT_EQ(connection.PragmaText("journal_mode"), "wal");
    EXPECT_EQ(SqliteSchema::VersionOf(connection), SqliteSchema::CurrentVersion());
}

TEST_F(SqliteStorageTest, ReopeningKeepsTheDataAndDoesNotMigrateAgain) {
    int64_t id = 0;
    {
        // The inner scope destroys the first storage, so the second Open() starts from what is on
        // disk.
        auto storage = Open();
        id = AddProfile(*storage, "KEPT");
    }
    auto storage = Open();
    auto transaction = storage->Read();
    ASSERT_TRUE(transaction->LoadProfile(id).has_value());
    EXPECT_EQ(transaction->LoadProfile(id)->name, "KEPT");
    SqliteConnection connection(Path());
    auto versions = connection.Statement("SELECT COUNT(*) FROM schema_version");
    ASSERT_TRUE(versions->Step());
    // The count equals the version number when each version from 1 up has left one row; a
    // migration repeated by the second opening would raise it.
    EXPECT_EQ(versions->Int(0), SqliteSchema::CurrentVersion());
}

TEST_F(SqliteStorageTest, ADatabaseOfANewerServerIsRefused) {
    Open();
    {
        SqliteConnection connection(Path());
        // One past the current version is the smallest step that makes the file too new for this
        // code.
        connection.Statement("INSERT INTO schema_version (version) VALUES (?1)")
            ->Bind(1, SqliteSchema::CurrentVersion() + 1)
            .Run();
    }
    EXPECT_THROW(Open(), SqliteError);
}

TEST_F(SqliteStorageTest, TheSchemaItselfRefusesANegativeBalance) {
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "P1", {5, 0, 0});
    SqliteConnection connection(Path());
    // Goes around TryCharge and straight at the table, so only the schema's own check can stop the
    // write.
    auto update = connection.Statement("UPDATE wallet SET value = -1 WHERE profile_id = ?1 AND type = 1");
    update->Bind(1, id);
    try {
        update->Run();
        FAIL() << "a negative balance was written";
    } catch (const SqliteError& error) {
        // SqliteError is also what a too new database throws, so the type alone proves little.
        // IsConstraint() tells a refused value from a statement that failed for another reason.
        EXPECT_TRUE(error.IsConstraint()) << error.what();
    }
}

TEST_F(SqliteStorageTest, ChargesAreConditional) {
    struct Case {
        int32_t balance;
        int32_t amount;
        bool charged;
        int32_t after;
    };
    // The edges: a charge of the whole balance passes and leaves 0, one unit more is refused and
    // leaves 100, and 0 from an empty wallet succeeds. An amount of -5 is refused, so a charge
    // can't be used to add money.
    const Case cases[] = {{100, 100, true, 0}, {100, 1, true, 99}, {100, 101, false, 100},
                          {0, 0, true, 0},     {0, 1, false, 0},   {100, -5, false, 100}};
    auto storage = Open();
    int index = 0;
    for (const Case& c : cases) {
        // The running index keeps the names unique, since several cases share a balance.
        const int64_t id = AddProfile(*storage, "C" + std::to_string(index++), {c.balance, 0, 0});
        auto transaction = storage->Write();
        EXPECT_EQ(transaction->TryCharge(id, 1, c.amount), c.charged) << c.balance << " - " << c.amount;
        EXPECT_EQ(transaction->LoadWallets(id)[0], c.after) << c.balance << " - " << c.amount;
        transaction->Commit();
    }
}

TEST_F(SqliteStorageTest, CreditSaturatesInsteadOfOverflowing) {
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "RICH", {2147483600, 0, 0});
    auto transaction = storage->Write();
    // 2147483600 + 1000 would be 2147484600, which is 953 above the largest int32_t, so the
    // balance stops at 2147483647. The result is read inside the same transaction, which is then
    // dropped without a commit.
    transaction->Credit(id, 1, 1000);
    EXPECT_EQ(transaction->LoadWallets(id)[0], 2147483647);
}

TEST_F(SqliteStorageTest, ATransactionDroppedWithoutCommitLeavesNothing) {
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "ROLL", {100, 0, 0});
    {
        // The charge and the skin touch different tables, and both must go when the scope ends
        // without Commit(). A leaked charge would show as 40 instead of 100.
        auto transaction = storage->Write();
        ASSERT_TRUE(transaction->TryCharge(id, 1, 60));
        transaction->AddSkin(id, 3);
    }
    auto transaction = storage->Read();
    EXPECT_EQ(transaction->LoadWallets(id)[0], 100);
    EXPECT_TRUE(transaction->LoadSkins(id).empty());
}

TEST_F(SqliteStorageTest, OnceOnlyWritesSucceedOnce) {
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "ONCE");
    auto transaction = storage->Write();

    // The kind, the number after it and the profile make up the claim. The last argument goes from
    // 1 to 2 and still doesn't make the second call a new claim, while 8 in place of 7 does.
    EXPECT_TRUE(transaction->TryClaim("daily_reward", 7, id, 1));
    EXPECT_FALSE(transaction->TryClaim("daily_reward", 7, id, 2));
    EXPECT_TRUE(transaction->TryClaim("daily_reward", 8, id, 2));
    EXPECT_TRUE(transaction->HasClaim("daily_reward", 7, id));

    // The kind belongs to the key, so the id "r1" can be recorded once under "show_ad" and once
    // more under "rate_us".
    EXPECT_TRUE(transaction->TryRecordRequest("show_ad", id, "r1", 1));
    EXPECT_FALSE(transaction->TryRecordRequest("show_ad", id, "r1", 2));
    EXPECT_TRUE(transaction->TryRecordRequest("rate_us", id, "r1", 2));

    backend::storage::FightRow fight;
    fight.profileId = id;
    fight.clientId = "f1";
    fight.serverId = "s1";
    transaction->InsertFight(fight);
    // A duplicate fight throws where the Try calls return false. SQLite undoes only the failed
    // statement, so the transaction stays usable and the calls below go on in it.
    EXPECT_THROW(transaction->InsertFight(fight), ConstraintError);
    EXPECT_FALSE(transaction->SaveFightBonus(id, "f1", "{}")) << "a bonus before the end";
    // The first finish wins: the second returns false and the stored result keeps its 1 coin. Only
    // a finished fight takes a bonus, and it takes one once.
    EXPECT_TRUE(transaction->FinishFight(id, "f1", 5, R"({"coins":1})"));
    EXPECT_FALSE(transaction->FinishFight(id, "f1", 6, R"({"coins":2})"));
    EXPECT_EQ(transaction->FindFight(id, "f1")->result, R"({"coins":1})");
    EXPECT_TRUE(transaction->SaveFightBonus(id, "f1", "{}"));
    EXPECT_FALSE(transaction->SaveFightBonus(id, "f1", "{}"));

    backend::storage::ErrorReportRow report;
    report.id = "e1";
    EXPECT_TRUE(transaction->InsertErrorReport(report));
    EXPECT_FALSE(transaction->InsertErrorReport(report));

    // Two values are guarded separately: "txn" can't come back with a new request, and "req" can't
    // come back with a new transaction id.
    transaction->InsertPurchase({"txn", id, "req", "key", 1});
    EXPECT_THROW(transaction->InsertPurchase({"txn", id, "req2", "key", 1}), ConstraintError);
    EXPECT_THROW(transaction->InsertPurchase({"txn2", id, "req", "key", 1}), ConstraintError);

    // Unlike a claim, an ad reward is keyed by its id alone, which the check with the other
    // profile below shows.
    EXPECT_TRUE(transaction->TryUseAdReward("reward-1", id, 1));
    EXPECT_FALSE(transaction->TryUseAdReward("reward-1", id, 2));
    EXPECT_TRUE(transaction->TryUseAdReward("reward-2", id, 2));
    transaction->Commit();
    // The write transaction has to be gone before AddProfile opens the next one.
    transaction.reset();
    const int64_t other = AddProfile(*storage, "OTHER");
    EXPECT_FALSE(storage->Write()->TryUseAdReward("reward-1", other, 3)) << "a reward pays one profile";
}

// Takes a current database back by one version, fills it with older rows and reopens it, so that
// the newest migration runs on real data. When two profiles hold the same reward id, the earlier
// payment is the one that is kept.
TEST_F(SqliteStorageTest, AdRewardsPaidPerProfileMoveToOnePaymentEachOnUpgrade) {
    int64_t first = 0;
    int64_t second = 0;
    {
        auto storage = Open();
        first = AddProfile(*storage, "FIRST");
        second = AddProfile(*storage, "SECOND");
    }
    {
        // The database as the previous server version left it: ad rewards among the request ids.
        SqliteConnection connection(Path());
        // The table and its version row go together, so the next Open() takes the file for one
        // version older and migrates it.
        connection.Execute("DROP TABLE ad_reward");
        connection.Statement("DELETE FROM schema_version WHERE version = ?1")
            ->Bind(1, SqliteSchema::CurrentVersion())
            .Run();
        const struct {
            const char* kind;
            int64_t profile;
            const char* id;
            // "shared" was recorded at 5 for the second profile and at 7 for the first, so the
            // second keeps it. The "show_ad" row is an ordinary request and must stay where it is.
            int64_t at;
        } rows[] = {{"ad_reward", second, "shared", 5},
                    {"ad_reward", first, "shared", 7},
                    {"ad_reward", first, "own", 9},
                    {"show_ad", first, "request", 9}};
        for (const auto& row : rows) {
            connection
                .Statement(
                    "INSERT INTO request_once (kind, profile_id, request_id, received_at) "
                    "VALUES (?1, ?2, ?3, ?4)")
                ->Bind(1, row.kind)
                .Bind(2, row.profile)
                .Bind(3, row.id)
                .Bind(4, row.at)
                .Run();
        }
    }
    auto storage = Open();
    SqliteConnection connection(Path());
    std::vector<std::string> paid;
    auto rows = connection.Statement(
        "SELECT reward_id || ':' || profile_id || ':' || paid_at FROM ad_reward ORDER BY reward_id");
    while (rows->Step()) {
        paid.push_back(rows->Text(0));
    }
    // Each string reads reward, profile, time. The row of the first profile for "shared", with
    // time 7, has no successor.
    EXPECT_EQ(paid, (std::vector<std::string>{"own:" + std::to_string(first) + ":9",
                                              "shared:" + std::to_string(second) + ":5"}));
    // Joining all kinds into one string checks two things at once: exactly one row is left, and it
    // is the "show_ad" one.
    auto left = connection.Statement("SELECT group_concat(kind) FROM request_once");
    ASSERT_TRUE(left->Step());
    EXPECT_EQ(left->Text(0), "show_ad");
    auto transaction = storage->Write();
    // The moved rows count as paid: the first profile is refused "shared" although the payment
    // kept is the other profile's.
    EXPECT_FALSE(transaction->TryUseAdReward("shared", first, 10));
    EXPECT_TRUE(transaction->TryUseAdReward("new", first, 10));
}

TEST_F(SqliteStorageTest, CountersAreReadAndMovedOnSeveralAtOnce) {
    using backend::storage::CounterValue;
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "COUNT");
    const int64_t other = AddProfile(*storage, "OTHER");
    {
        auto transaction = storage->Write();
        // Only "b" and "f" have a value in period 9 beforehand, so the batch below has to both
        // update rows and insert new ones.
        transaction->AddToCounter("b", 9, id, 5);
        transaction->AddToCounter("f", 9, id, 7);
        transaction->AddToCounter("a", 8, id, 100);     // another period
        transaction->AddToCounter("a", 9, other, 100);  // another profile
        transaction->Commit();
    }
    // Six kinds: more than one statement takes at once. A zero adds nothing and makes no row.
    const std::vector<CounterValue> added{{"a", 1}, {"b", 2}, {"c", 0}, {"d", 4}, {"e", 5}, {"f", 6}};
    {
        auto transaction = storage->Write();
        transaction->AddToCounters(9, id, added);
        transaction->Commit();
    }
    // The order is the reverse of the one written, so values must be matched by kind and not by
    // position. "g" has no row and starts at 99, which the read must replace with 0.
    std::vector<CounterValue> read{{"f"}, {"e"}, {"d"}, {"c"}, {"b"}, {"a"}, {"g", 99}};
    auto transaction = storage->Read();
    transaction->ReadCounters(9, id, read);
    // In the order of `read`: f is 7 + 6, e is 5, d is 4, c has no row, b is 5 + 2, a is 1 and g
    // is 0. The 100s of the other period and the other profile stay out.
    const int64_t expected[] = {13, 5, 4, 0, 7, 1, 0};
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].value, expected[i]) << read[i].kind;
        EXPECT_EQ(read[i].value, transaction->ReadCounter(read[i].kind, 9, id)) << read[i].kind;
    }
    EXPECT_EQ(transaction->ReadCounter("a", 8, id), 100);
    EXPECT_EQ(transaction->ReadCounter("a", 9, other), 100);
    SqliteConnection connection(Path());
    // A missing row and a row holding 0 read the same through ReadCounter, so the table itself is
    // asked.
    auto rows = connection.Statement("SELECT COUNT(*) FROM reward_counter WHERE kind = 'c'");
    ASSERT_TRUE(rows->Step());
    EXPECT_EQ(rows->Int(0), 0);
}

TEST_F(SqliteStorageTest, QuestProgressOfSeveralTypesMovesOnlyTheUnpickedQuestsOfTheDay) {
    using backend::storage::QuestProgress;
    using backend::storage::QuestRow;
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "QUEST");
    // Each quest starts at 10 of 1000, far enough from the target that no amount used here reaches
    // it.
    const auto quest = [](const std::string& questId, int32_t position, int32_t type, bool picked) {
        QuestRow row;
        row.id = questId;
        row.position = position;
        row.type = type;
        row.target = 1000;
        row.progress = 10;
        row.picked = picked;
        return row;
    };
    {
        auto transaction = storage->Write();
        // q5 is the one already picked; its type 5 gets an amount below and must ignore it.
        transaction->StartQuestDay(
            id, 4,
            {quest("q1", 0, 1, false), quest("q2", 1, 2, false), quest("q3", 2, 3, false),
             quest("q4", 3, 4, false), quest("q5", 4, 5, true), quest("q6", 5, 6, false)});
        transaction->Commit();
    }
    // Five types with an amount: more than one statement takes at once; a type named twice adds both, a
    // zero or negative amount nothing.
    const std::vector<QuestProgress> progress{{1, 5}, {2, 0}, {3, 7},  {1, 2},
                                              {4, 1}, {5, 3}, {6, -4}, {9, 8}};
    {
        auto transaction = storage->Write();
        // The stored day is 4. If day 3 matched as well, the amounts would be added twice and q1
        // would end at 24.
        transaction->AddQuestProgress(id, 3, progress);  // another day: nothing moves
        transaction->Commit();
    }
    {
        auto transaction = storage->Write();
        transaction->AddQuestProgress(id, 4, progress);
        transaction->Commit();
    }
    auto transaction = storage->Read();
    const auto quests = transaction->LoadQuests(id);
    ASSERT_EQ(quests.size(), 6u);
    // q1 gets 5 + 2 on top of 10, q3 gets 7 and q4 gets 1. q2 has a zero amount, q5 is picked and
    // q6 has a negative amount, so they stay at 10. Type 9 belongs to no quest and has no effect.
    const int32_t expected[] = {17, 10, 17, 11, 10, 10};
    for (std::size_t i = 0; i < quests.size(); ++i) {
        EXPECT_EQ(quests[i].progress, expected[i]) << quests[i].id;
    }
}

TEST_F(SqliteStorageTest, FightTotalsLeaveEverythingElseOfTheProfile) {
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "Totals");
    {
        auto transaction = storage->Write();
        // Starts from the stored row and changes fields of both sorts: the five fight totals,
        // which must be saved, and the name, social id and tutorial flag, which must not.
        ProfileRow changed = *transaction->LoadProfile(id);
        changed.experience = 120;
        changed.wins = 3;
        changed.loses = 2;
        changed.totalBattles = 5;
        changed.winStreak = 1;
        changed.name = "Renamed";
        changed.socialId = "social";
        changed.isTutorialCompleted = true;
        transaction->SaveFightTotals(changed);
        transaction->Commit();
    }
    auto transaction = storage->Read();
    const ProfileRow stored = *transaction->LoadProfile(id);
    EXPECT_EQ(stored.experience, 120);
    EXPECT_EQ(stored.wins, 3);
    EXPECT_EQ(stored.loses, 2);
    EXPECT_EQ(stored.totalBattles, 5);
    EXPECT_EQ(stored.winStreak, 1);
    EXPECT_EQ(stored.name, "Totals");
    EXPECT_FALSE(stored.socialId.has_value());
    EXPECT_FALSE(stored.isTutorialCompleted);
    // The name lookup is checked apart from the stored text, since it ignores case: the new name
    // must not be reserved, nor the old one released. The 0 leaves no profile out of the search.
    EXPECT_FALSE(transaction->IsNameTaken("renamed", 0));
    EXPECT_TRUE(transaction->IsNameTaken("TOTALS", 0));
}

TEST_F(SqliteStorageTest, ATokenIsReadWithItsProfile) {
    auto storage = Open();
    // An extra profile, so that a lookup joining the token to the wrong row would come back with
    // "First".
    AddProfile(*storage, "First");
    const int64_t id = AddProfile(*storage, "Second");
    backend::storage::TokenHash hash{};
    hash.fill(7);
    {
        auto transaction = storage->Write();
        transaction->AddToken(hash, id, 1);
        transaction->Commit();
    }
    auto transaction = storage->Read();
    const auto found = transaction->FindTokenProfile(hash, false);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->token.hash, hash);
    EXPECT_EQ(found->token.profileId, id);
    EXPECT_EQ(found->profile.id, id);
    EXPECT_EQ(found->profile.name, "Second");
    backend::storage::TokenHash unknown = hash;
    // Only the byte at index 31 differs, so comparing just the beginning of the hash would wrongly
    // find the token.
    unknown[31] = 8;
    EXPECT_FALSE(transaction->FindTokenProfile(unknown, false).has_value());
}

TEST_F(SqliteStorageTest, NamesAreUniqueWithoutRegardToCase) {
    auto storage = Open();
    const int64_t first = AddProfile(*storage, "Player_1");
    auto transaction = storage->Write();
    EXPECT_TRUE(transaction->IsNameTaken("PLAYER_1", 0));
    EXPECT_TRUE(transaction->IsNameTaken("player_1", 0));
    // The second argument leaves one profile out of the search, which lets a player change only
    // the case of their own name.
    EXPECT_FALSE(transaction->IsNameTaken("PLAYER_1", first)) << "a profile does not collide with itself";
    ProfileRow other;
    other.name = "PLAYER_1";
    // The insert is refused by the database itself, even when nobody has asked IsNameTaken first.
    EXPECT_THROW(transaction->CreateProfile(other, {0, 0, 0}), ConstraintError);
}

TEST_F(SqliteStorageTest, TextIsStoredLiterally) {
    const std::string texts[] = {"Robert'); DROP TABLE profile;--", "\" OR 1=1 --",
                                 "<script>alert(1)</script>", "name\nwith\0zero", "%_*?"};
    auto storage = Open();
    for (const std::string& text : texts) {
        const int64_t id = AddProfile(*storage, text);
        auto transaction = storage->Write();
        EXPECT_EQ(transaction->LoadProfile(id)->name, text);
        // The same texts serve as lookup keys here: they must match nothing and must not alter the
        // query.
        EXPECT_FALSE(transaction->FindCharacter(id, text).has_value());
        EXPECT_FALSE(transaction->FindImport(text, std::span<const uint8_t>(), 0).has_value());
        transaction->Commit();
    }
    auto transaction = storage->Read();
    EXPECT_TRUE(transaction->LoadProfile(1).has_value()) << "the profile table is still there";
}

// 32 threads make 160 attempts at 70 each, far more than 1000 can pay for. Exactly 14 may succeed,
// taking 980 and leaving 20; a check and a charge that were not one step would let more through.
TEST_F(SqliteStorageTest, ParallelWriteTransactionsNeverOverdrawABalance) {
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "SHARED", {1000, 0, 0});
    std::atomic<int> charged{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 32; ++i) {
        threads.emplace_back([&] {
            for (int n = 0; n < 5; ++n) {
                // Each attempt has its own transaction, so the threads compete for the balance
                // again every time.
                auto transaction = storage->Write();
                if (transaction->TryCharge(id, 1, 70)) {
                    ++charged;
                }
                transaction->Commit();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(charged.load(), 1000 / 70);
    EXPECT_EQ(storage->Read()->LoadWallets(id)[0], 1000 % 70);
}

TEST_F(SqliteStorageTest, LeaderboardPlacesAreSharedByEqualScores) {
    auto storage = Open();
    const int64_t a = AddProfile(*storage, "A");
    const int64_t b = AddProfile(*storage, "B");
    const int64_t c = AddProfile(*storage, "C");
    const int64_t d = AddProfile(*storage, "D");
    auto transaction = storage->Write();
    // A and B tie on frags but not on damage, so the two kinds of score can be told apart. D's 99
    // would lead the list if periods were mixed.
    transaction->AddScore(a, 1, 10, 100);
    transaction->AddScore(b, 1, 10, 50);
    transaction->AddScore(c, 1, 4, 0);
    transaction->AddScore(c, 1, 1, 0);    // adds up
    transaction->AddScore(d, 2, 99, 99);  // another period
    const auto top = transaction->TopScores(1, backend::storage::ScoreKind::Frags, 10);
    ASSERT_EQ(top.size(), 3u);
    // The tied pair shares place 1 and the next place is 3, not 2. C is there with 4 + 1 = 5
    // frags.
    EXPECT_EQ(top[0].place, 1);
    EXPECT_EQ(top[1].place, 1);
    EXPECT_EQ(top[2].place, 3);
    EXPECT_EQ(top[2].value, 5);
    EXPECT_EQ(transaction->ScoreOf(c, 1, backend::storage::ScoreKind::Frags)->place, 3);
    EXPECT_FALSE(transaction->ScoreOf(c, 1, backend::storage::ScoreKind::Damage).has_value())
        << "zero is no score";
    EXPECT_EQ(transaction->TopScores(1, backend::storage::ScoreKind::Damage, 1).front().profileId, a);
}

TEST_F(SqliteStorageTest, AWriteBatchCommitsTogetherAndKeepsEachRequestAllOrNothing) {
    auto storage = Open();
    const int64_t id = AddProfile(*storage, "BATCH", {100, 0, 0});
    // Until EndWriteBatch(), each Write() is a savepoint inside one outer transaction. Its
    // Commit() keeps the work for the batch but doesn't yet publish it.
    storage->BeginWriteBatch();
    {
        auto kept = storage->Write();
        ASSERT_TRUE(kept->TryCharge(id, 1, 30));
        kept->Commit();
    }
    {
        auto dropped = storage->Write();
        // This charge succeeds against the 70 left by the first request, so there is real work to
        // roll back; if it stayed, the next request would see 20.
        ASSERT_TRUE(dropped->TryCharge(id, 1, 50));
        dropped->AddSkin(id, 2);
    }  // no Commit: its savepoint rolls back
    {
        auto later = storage->Write();
        EXPECT_EQ(later->LoadWallets(id)[0], 70) << "a later request sees the earlier ones of its batch";
        later->Commit();
    }
    EXPECT_EQ(storage->Read()->LoadWallets(id)[0], 100) << "nothing is visible before the batch commits";
    ASSERT_TRUE(storage->EndWriteBatch());
    auto read = storage->Read();
    EXPECT_EQ(read->LoadWallets(id)[0], 70);
    EXPECT_TRUE(read->LoadSkins(id).empty());
}

TEST_F(SqliteStorageTest, LogTablesKeepOnlyTheNewestRows) {
    auto storage = Open();
    auto transaction = storage->Write();
    for (int i = 0; i < 10; ++i) {
        backend::storage::ErrorReportRow report;
        report.id = "r" + std::to_string(i);
        transaction->InsertErrorReport(report);
    }
    std::vector<backend::storage::TimingRow> rows(10, {"GET", "/api/auth", 5});
    transaction->InsertTimings(std::nullopt, 1, rows);
    // The limits differ, 3 for the error reports and 4 for the timings, so swapping them would be
    // noticed.
    transaction->TrimLogs(3, 4);
    transaction->Commit();

    SqliteConnection connection(Path());
    // Row ids follow the order of insertion, so the three left must be the last three written.
    auto reports = connection.Statement("SELECT id FROM error_report ORDER BY rowid");
    std::vector<std::string> kept;
    while (reports->Step()) {
        kept.push_back(reports->Text(0));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"r7", "r8", "r9"}));
    auto timings = connection.Statement("SELECT COUNT(*) FROM timing_log");
    ASSERT_TRUE(timings->Step());
    EXPECT_EQ(timings->Int(0), 4);
}

TEST_F(SqliteStorageTest, TheLogStartsOverUnderWritesWithoutAPause) {
    SqliteStorage::Options options{Path()};
    // A small limit makes the log start over many times within the run. The storage is built
    // directly because Open() takes the default options.
    options.walRestartPages = 64;
    SqliteStorage storage(options);
    std::vector<int64_t> ids;
    for (int i = 0; i < 40; ++i) {
        // One million covers the 3000 charges each profile gets, so no TryCharge fails for want of
        // money.
        ids.push_back(AddProfile(storage, "LOG" + std::to_string(i), {1'000'000, 0, 0}));
    }
    // Groups back to back, as the writer commits them under load, with a reader now and then: the
    // background checkpoint alone never catches up with the last commit.
    const auto wal = std::filesystem::path(Path() + "-wal");
    std::uintmax_t largest = 0;
    for (int group = 0; group < 3000; ++group) {
        storage.BeginWriteBatch();
        for (const int64_t id : ids) {
            auto write = storage.Write();
            ASSERT_TRUE(write->TryCharge(id, 1, 1));
            write->Commit();
        }
        ASSERT_TRUE(storage.EndWriteBatch());
        if (group % 50 == 0) {
            // Each group takes 1 from each profile: after group 0 the balance is 999999, after
            // group 50 it is 999949. The reader is dropped at once, as a snapshot held open would
            // keep SQLite from starting the log over.
            EXPECT_EQ(storage.Read()->LoadWallets(ids.front())[0], 1'000'000 - group - 1);
        }
        // SQLite overwrites a restarted log from its beginning without shrinking the file, so the
        // size shows how far the log has grown.
        largest = std::max(largest, std::filesystem::file_size(wal));
    }
    // Some times the bound (a commit that finds the checkpoint thread at work leaves the restart to a later
    // one), and far below the 3000 groups' whole log, over 12 MB.
    EXPECT_LT(largest, 16u * 64 * 4096) << "the log grew to " << largest << " bytes";
}

}  // namespace
}  // namespace backend_tests
