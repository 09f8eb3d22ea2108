// The real server over loopback: every mutating request resent, in a row and at once, takes effect
// once; parallel purchases never overdraw; ids and tokens of other players are refused.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "backend/rules/StandInSigner.h"
#include "backend/storage/NameKey.h"
#include "tests/backend/BackendTestKit.h"
#include "tests/support/BackendProcess.h"

namespace backend_tests {
namespace {

namespace StandInSigner = backend::rules::StandInSigner;

// Runs one server process for the whole suite and sends it requests over real connections, in a
// row and from racing threads. The server and its database outlive each test, so the tests keep
// apart by making their own players, devices and request ids. The two resend tests walk the same
// list from ReplayCases: each entry prepares a fresh player and returns one request, and the
// profile or wallets before and after show how often it took effect. The remaining tests cover a
// repeated import, a race for one balance and the use of foreign ids.
class ServerReplayTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        _server = std::make_unique<test_support::BackendProcess>();
        _server->Start();
    }
    static void TearDownTestSuite() {
        // Stop comes before reset because the exit status is part of the test: a server that
        // crashed or failed to shut down properly during the suite shows up here, with its log.
        EXPECT_EQ(_server->Stop(), 0) << _server->Log();
        _server.reset();
    }

    // The racing threads each call this for themselves, so their requests travel on separate
    // connections and can reach the server at the same time.
    static WireCaller Connect() { return WireCaller(_server->Port()); }

    static std::unique_ptr<test_support::BackendProcess> _server;
};

std::unique_ptr<test_support::BackendProcess> ServerReplayTest::_server;

// One request, exactly as it will be resent.
struct Replayed {
    std::string path;
    nlohmann::json body;
};

// Makes a player ready for the request (money, levels, an ended fight...) and answers the request.
using Preparation = std::function<Replayed(Caller& caller, const std::string& token)>;

// Shared by Unique and UniqueName. It is a plain int, so both are called on the test's own thread
// before any senders start; a thread that needs a new id uses NewFightId instead.
int counter = 0;
// Joins the prefix, the next count and eight characters of a new fight id, for example "txn7-" and
// then those eight. The count alone keeps two results of one run apart.
std::string Unique(const std::string& prefix) {
    return prefix + std::to_string(++counter) + "-" + NewFightId().substr(0, 8);
}

// A name the name rule takes: letters and digits, at most 12.
std::string UniqueName() {
    // The letter and the six characters leave five places for the count, so the name stays within
    // 12 up to a count of 99999. The count also rises with each call of Unique, so it grows faster
    // than the number of names.
    return "N" + std::to_string(++counter) + NewFightId().substr(0, 6);
}

// Credits the player through the ordinary store request, so that a prepared request can be paid
// for. Transaction and request id are new on each call, which keeps a second call from being a
// resend of the first, and the receipt is signed for the same pack that the body names.
void BuySoft(Caller& caller, const std::string& token,
             const std::string& pack = "game_currency_silver_150k") {
    const std::string txn = Unique("txn");
    const Answer answer = caller.Post("/api/in-ap-purchase/apply",
                                      {{"key", pack},
                                       {"keyFront", pack},
                                       {"profitType", 2},
                                       {"type", 1},
                                       {"value", 1},
                                       {"id", Unique("req")},
                                       {"receipt", StandInSigner::SignReceipt(SdkSecret, txn, pack)}},
                                      token);
    // An exception stops the whole preparation, up through the lambda that called this. A gtest
    // ASSERT would only return from this function, and the case would go on with a player who has
    // no money.
    if (!answer.Ok()) {
        throw std::runtime_error(answer.json.dump());
    }
}

// Two battles of many frags: level 2 and one talent point.
void LevelUp(Caller& caller, const std::string& token) {
    const std::string character = caller.CharacterId(token);
    for (int i = 0; i < 2; ++i) {
        // Each round needs its own fight id, and the start has to be answered before the end is
        // sent: the proof in the end request is made from the serverId in that answer.
        const std::string fightId = NewFightId();
        const Answer started = caller.Post("/api/fight/start", StartFightBody(fightId, character), token);
        caller.Post("/api/fight/end",
                    EndFightBody(fightId, character, ProofOf(started.Data().at("serverId")), true, 60, 0),
                    token);
    }
}

// The name only labels failure messages. prepare is called once for each player and not once for
// each send, so both sends carry identical ids, receipts and confirmations.
struct ReplayCase {
    const char* name;
    Preparation prepare;
};

// A new entry has to meet two conditions that the resend tests rely on. Its request must change a
// wallet, or the first test fails, and its preparation must leave equal wallets for any two new
// players, or the second test stops before the race.
std::vector<ReplayCase> ReplayCases() {
    return {
        {"fight start with consumables",
         [](Caller& caller, const std::string& token) {
             // One of each consumable, 55 coins together, gives the fight start a price; without
             // them there might be no balance change to observe.
             return Replayed{"/api/fight/start",
                             StartFightBody(NewFightId(), caller.CharacterId(token), 1, 1, 1)};
         }},
        {"fight end",
         [](Caller& caller, const std::string& token) {
             const std::string fightId = NewFightId();
             const std::string character = caller.CharacterId(token);
             // The fight is started here, as part of the preparation, so the resent request is the
             // end alone.
             const Answer started =
                 caller.Post("/api/fight/start", StartFightBody(fightId, character), token);
             return Replayed{
                 "/api/fight/end",
                 EndFightBody(fightId, character, ProofOf(started.Data().at("serverId")), true, 5, 3000)};
         }},
        {"fight bonus",
         [](Caller& caller, const std::string& token) {
             const std::string fightId = NewFightId();
             // The bonus refers to a fight by its id, so that fight is played to its end first.
             caller.PlayFight(token, fightId);
             return Replayed{"/api/fight/bonus",
                             {{"isFree", false},
                              {"id", fightId},
                              {"luckyType", 3},
                              {"isAdShowed", true},
                              {"confirmation", StandInSigner::SignAdReward(SdkSecret, Unique("reward"))}}};
         }},
        {"weapon upgrade",
         [](Caller& caller, const std::string& token) {
             BuySoft(caller, token);
             return Replayed{"/api/character/weapon/buy",
                             {{"fraction", 0},
                              {"weaponId", 4},
                              {"characterId", caller.CharacterId(token)},
                              {"weaponLevel", 2},
                              {"price", 1200}}};
         }},
        {"equipment upgrade",
         [](Caller& caller, const std::string& token) {
             BuySoft(caller, token);
             return Replayed{"/api/character/equipment/buy",
                             {{"id", 1},
                              {"characterId", caller.CharacterId(token)},
                              {"level", 2},
                              {"type", 1},
                              {"price", 3120}}};
         }},
        {"soldier upgrade",
         [](Caller& caller, const std::string& token) {
             BuySoft(caller, token);
             return Replayed{
                 "/api/character/soldier/buy",
                 {{"id", 1}, {"level", 2}, {"characterId", caller.CharacterId(token)}, {"price", 1200}}};
         }},
        {"skin",
         [](Caller& caller, const std::string& token) {
             // The skin is priced at 1000, so this case buys the gold pack of 1000 in place of the
             // default silver one.
             BuySoft(caller, token, "game_currency_gold_1000");
             return Replayed{"/api/character/soldier-skin/buy", {{"id", 1}, {"price", 1000}}};
         }},
        {"character level",
         [](Caller& caller, const std::string& token) {
             return Replayed{"/api/character/level/buy",
                             {{"fraction", 0}, {"level", 1}, {"characterId", caller.CharacterId(token)}}};
         }},
        {"talent",
         [](Caller& caller, const std::string& token) {
             // The talent costs a talent point, which a new player gets here by reaching level 2.
             LevelUp(caller, token);
             return Replayed{"/api/character/talents/buy",
                             {{"talentId", "20002"}, {"characterId", caller.CharacterId(token)}}};
         }},
        {"talent reset",
         [](Caller& caller, const std::string& token) {
             LevelUp(caller, token);
             const std::string character = caller.CharacterId(token);
             // A talent is bought first so that the reset has something to undo. The point for it
             // comes from LevelUp, hence the order.
             caller.Post("/api/character/talents/buy", {{"talentId", "10002"}, {"characterId", character}},
                         token);
             return Replayed{"/api/character/skills/reset", {{"characterId", character}}};
         }},
        {"second character",
         [](Caller& caller, const std::string& token) {
             BuySoft(caller, token);
             return Replayed{"/api/character/create", {{"fraction", 3}}};
         }},
        {"paid name change",
         [](Caller& caller, const std::string& token) {
             // The first change of name is free, so it is used up here; the request returned is
             // the second change, which costs money and so shows in the wallet.
             caller.Post("/api/auth/change-name", {{"name", UniqueName()}}, token);
             return Replayed{"/api/auth/change-name", {{"name", UniqueName()}}};
         }},
        {"store purchase",
         [](Caller&, const std::string&) {
             // The transaction and the request id are drawn once and stored in the body, so the
             // resend presents the very same receipt.
             const std::string txn = Unique("txn");
             return Replayed{
                 "/api/in-ap-purchase/apply",
                 {{"key", "game_currency_silver_10k"},
                  {"keyFront", "game_currency_silver_10k"},
                  {"profitType", 2},
                  {"type", 1},
                  {"value", 10000},
                  {"id", Unique("req")},
                  {"receipt", StandInSigner::SignReceipt(SdkSecret, txn, "game_currency_silver_10k")}}};
         }},
        {"rate-us",
         [](Caller&, const std::string&) {
             return Replayed{"/api/in-ap-purchase/rate-us", {{"id", Unique("rate")}}};
         }},
        {"ad reward",
         [](Caller&, const std::string&) {
             return Replayed{"/api/in-ap-purchase/show-ad",
                             {{"id", Unique("ad")},
                              {"confirmation", StandInSigner::SignAdReward(SdkSecret, Unique("reward"))}}};
         }},
        {"daily reward",
         [](Caller&, const std::string&) {
             // The body is empty, so nothing in the request marks it as a resend. The server has
             // to tell that from what it has stored for the player.
             return Replayed{"/api/quests/daily/apply-reward", nlohmann::json::object()};
         }},
        {"quest pick-up",
         [](Caller& caller, const std::string& token) {
             // Five fights come before the list is read, to give the quest its progress. Quest ids
             // are looked up for each player, and the one wanted is found by its type.
             for (int i = 0; i < 5; ++i) {
                 caller.PlayFight(token, NewFightId());
             }
             std::string questId;
             const Answer quests = caller.Get("/api/quests/daily", token);
             for (const auto& item : quests.Data().at("items")) {
                 if (item.at("type") == 3) {
                     questId = item.at("id");
                 }
             }
             return Replayed{"/api/quests/daily/pick-up", {{"questId", questId}}};
         }},
    };
}

// Compares three states of one player: before the request, after it and after the resend. A new
// player for each case keeps the effects of one request out of the next.
TEST_F(ServerReplayTest, EachMutatingRequestResentInARowTakesEffectOnce) {
    WireCaller caller = Connect();
    for (const ReplayCase& c : ReplayCases()) {
        const std::string token = caller.NewPlayer();
        const Replayed request = c.prepare(caller, token);
        const auto before = caller.Profile(token).at("player").at("wallets");

        const Answer first = caller.Post(request.path, request.body, token);
        ASSERT_TRUE(first.Ok()) << c.name << ": " << first.json.dump();
        const auto once = caller.Profile(token);
        // Guards the check below: a request without any effect would pass it trivially, since
        // resending it changes nothing either.
        EXPECT_NE(once.at("player").at("wallets"), before) << c.name << " should change a balance";

        const Answer second = caller.Post(request.path, request.body, token);
        // The resend has to be answered as a success too, as a client that lost the first answer
        // would otherwise take a completed request for a failed one.
        ASSERT_TRUE(second.Ok()) << c.name << ": " << second.json.dump();
        // The whole profile is compared here, not only the wallets, so a second level, item or
        // character would also be noticed.
        EXPECT_EQ(caller.Profile(token), once) << c.name << ": the resend changed the profile";
    }
}

// The wallets cannot be read between two racing requests, so the effect of a single request is
// measured on a reference player first. A second player, prepared alike, then gets the request
// twice at once and must end with the same wallets.
TEST_F(ServerReplayTest, EachMutatingRequestSentTwiceAtOnceTakesEffectOnce) {
    WireCaller setup = Connect();
    for (const ReplayCase& c : ReplayCases()) {
        // The effect of one request, measured on a player prepared the same way.
        const std::string reference = setup.NewPlayer();
        const Replayed referenceRequest = c.prepare(setup, reference);
        const auto referenceBefore = setup.Profile(reference).at("player").at("wallets");
        ASSERT_TRUE(setup.Post(referenceRequest.path, referenceRequest.body, reference).Ok()) << c.name;
        const auto referenceAfter = setup.Profile(reference).at("player").at("wallets");

        const std::string token = setup.NewPlayer();
        const Replayed request = c.prepare(setup, token);
        // The comparison at the end means something only if both players start from equal wallets,
        // so an unequal start stops the test.
        ASSERT_EQ(setup.Profile(token).at("player").at("wallets"), referenceBefore) << c.name;

        std::atomic<int> ready{0};
        Answer answers[2];
        std::thread senders[2];
        for (int i = 0; i < 2; ++i) {
            // The index is captured by value because the loop goes on changing i. Each thread
            // writes only its own slot of answers, and the slots are read after the joins, so they
            // need no lock.
            senders[i] = std::thread([&, i] {
                WireCaller own = Connect();
                own.Get("/api/version/api");  // connected before the race
                ++ready;
                // A spinning wait lets both threads go on within moments of each other, which
                // makes an overlap on the server likely.
                while (ready.load() < 2) {
                }
                answers[i] = own.Post(request.path, request.body, token);
            });
        }
        for (std::thread& sender : senders) {
            sender.join();
        }
        EXPECT_TRUE(answers[0].Ok()) << c.name << ": " << answers[0].json.dump();
        EXPECT_TRUE(answers[1].Ok()) << c.name << ": " << answers[1].json.dump();
        // For the fight start, which costs 55, this means the start balance less 55; a request
        // applied twice would show 110 less.
        EXPECT_EQ(setup.Profile(token).at("player").at("wallets"), referenceAfter) << c.name;
    }
}

// Two imports from one device race and a third follows later, which covers both the simultaneous
// and the ordinary resend. A name set through the first token must then be visible through all
// three, as it is only if they lead to one profile.
TEST_F(ServerReplayTest, AnImportResentFromOneDeviceMakesOneProfile) {
    WireCaller caller = Connect();
    const std::string device = Unique("device");
    std::atomic<int> ready{0};
    std::string tokens[3];
    std::vector<std::thread> senders;
    for (int i = 0; i < 2; ++i) {
        senders.emplace_back([&, i] {
            WireCaller own = Connect();
            own.Get("/api/version/api");
            ++ready;
            while (ready.load() < 2) {
            }
            tokens[i] =
                own.Call("POST", "/api/auth/import", NewPlayerImport().dump(), {}, device).Data().at("token");
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    tokens[2] =
        caller.Call("POST", "/api/auth/import", NewPlayerImport().dump(), {}, device).Data().at("token");
    const std::string name = UniqueName();
    ASSERT_TRUE(caller.Post("/api/auth/change-name", {{"name", name}}, tokens[0]).Ok());
    for (const std::string& token : tokens) {
        // The profile shows the name in the form that NameKey gives it, so the expected value goes
        // through the same function.
        EXPECT_EQ(caller.Profile(token).at("player").at("name"), backend::storage::NameKey(name));
    }
}

// With a start balance of 300, for instance, 300 / 55 gives 5 purchases, 27 refusals and 25 coins
// left. The counts expected below hold while the start balance is under 33 * 55 = 1815, as more
// than 32 purchases cannot happen.
TEST_F(ServerReplayTest, ThirtyTwoParallelPurchasesNeverTakeTheBalanceBelowZero) {
    WireCaller setup = Connect();
    const std::string token = setup.NewPlayer();
    const std::string character = setup.CharacterId(token);
    const int32_t start = setup.Soft(token);
    constexpr int32_t Cost = 20 + 10 + 25;  // a grenade, an aid kit and an armour for each battle

    std::atomic<int> ready{0};
    std::atomic<int> bought{0};
    std::atomic<int> refused{0};
    // Counts answers that are neither a purchase nor a 402, so an unexpected error is not mistaken
    // for a refusal.
    std::atomic<int> other{0};
    std::vector<std::thread> buyers;
    for (int i = 0; i < 32; ++i) {
        buyers.emplace_back([&] {
            WireCaller own = Connect();
            own.Get("/api/version/api");
            ++ready;
            while (ready.load() < 32) {
            }
            // Each buyer has its own fight id, so these are 32 separate purchases and not resends
            // of one.
            const Answer answer =
                own.Post("/api/fight/start", StartFightBody(NewFightId(), character, 1, 1, 1), token);
            if (answer.Ok()) {
                ++bought;
                // Checks the balance as it stood in this buyer's own answer; a dip below zero in
                // between would not show in the final balance.
                EXPECT_GE(Answer::Balance(answer.Data().at("wallet"), 1), 0);
            } else if (answer.Code() == 402) {
                ++refused;
            } else {
                ++other;
            }
        });
    }
    for (std::thread& buyer : buyers) {
        buyer.join();
    }
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(bought.load(), start / Cost);
    EXPECT_EQ(refused.load(), 32 - start / Cost);
    // Ties the stored balance to the number of successful answers: no purchase was charged twice
    // and none went unpaid.
    EXPECT_EQ(setup.Soft(token), start - bought.load() * Cost);
}

TEST_F(ServerReplayTest, AnotherPlayersIdsAndTokenAreRefused) {
    WireCaller caller = Connect();
    const std::string owner = caller.NewPlayer();
    const std::string intruder = caller.NewPlayer();
    const std::string character = caller.CharacterId(owner);
    const std::string fightId = NewFightId();
    ASSERT_TRUE(caller.PlayFight(owner, fightId).Ok());
    std::string questId;
    const Answer quests = caller.Get("/api/quests/daily", owner);
    for (const auto& item : quests.Data().at("items")) {
        // Any quest of the owner will do, so the loop simply keeps the last one.
        questId = item.at("id");
    }
    // Taken after the fight and the quest request, since both may change the owner's profile
    // themselves.
    const auto before = caller.Profile(owner);

    // Each body names the owner's character or quest and is sent with the intruder's token. Some
    // details are wrong as well, such as a price of 0, a null proof or an unknown fight, and the
    // answer must still be 403.
    const Replayed foreign[] = {
        {"/api/fight/start", StartFightBody(NewFightId(), character, 1, 0, 0)},
        {"/api/fight/end", EndFightBody(NewFightId(), character, nullptr)},
        {"/api/character/weapon/buy",
         {{"fraction", 0}, {"weaponId", 4}, {"characterId", character}, {"weaponLevel", 2}, {"price", 0}}},
        {"/api/character/equipment/buy",
         {{"id", 1}, {"characterId", character}, {"level", 2}, {"type", 2}, {"price", 0}}},
        {"/api/character/soldier/buy", {{"id", 1}, {"level", 2}, {"characterId", character}, {"price", 0}}},
        {"/api/character/soldier/change", {{"id", 1}, {"characterId", character}, {"skinId", 0}}},
        {"/api/character/level/buy", {{"fraction", 0}, {"level", 1}, {"characterId", character}}},
        {"/api/character/talents/buy", {{"talentId", "10002"}, {"characterId", character}}},
        {"/api/character/skills/reset", {{"characterId", character}}},
        {"/api/quests/daily/pick-up", {{"questId", questId}}},
    };
    for (const Replayed& request : foreign) {
        EXPECT_EQ(caller.Post(request.path, request.body, intruder).Code(), 403) << request.path;
    }
    // The owner's fight under the intruder's token is simply not found.
    EXPECT_EQ(
        caller
            .Post("/api/fight/bonus",
                  {{"isFree", true}, {"id", fightId}, {"luckyType", 1}, {"isAdShowed", false}}, intruder)
            .Code(),
        404);
    EXPECT_EQ(caller.Profile(owner), before);
}

}  // namespace
}  // namespace backend_tests
