// Creating and changing a profile: the import, the nickname, the crown and the social link.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "backend/rules/AuthRules.h"
#include "backend/rules/Economy.h"
#include "backend/rules/NameRule.h"
#include "backend/rules/StandInSigner.h"
#include "backend/storage/sqlite/SqliteDatabase.h"
#include "tests/backend/BackendTestKit.h"

namespace backend_tests {
namespace {

using backend::rules::AuthRules;
using backend::rules::Economy;
using backend::rules::NameRule;
namespace StandInSigner = backend::rules::StandInSigner;

// Drives profile creation and editing through the in-process backend and checks the JSON answers.
// A typical test imports a player, takes the token out of the answer, sends further calls with it
// and reads the profile back. GoogleTest builds a fresh fixture, and with it a new backend object,
// for each test. Inside one test the calls share names, device ids, balances and the clock, so
// their order matters: the first rename is free and the next one costs. One plain test calls the
// name generator directly, without a backend.
class ProfileRulesTest : public ::testing::Test {
  protected:
    // Returns the answer without asserting, so a caller can check a refusal as well as a success.
    // With the default empty deviceId, nothing ties the import to an earlier one.
    Answer Import(const nlohmann::json& body, const std::string& deviceId = {}) {
        return _backend.Call("POST", "/api/auth/import", body.dump(), {}, deviceId);
    }

    InProcessBackend _backend;
};

TEST_F(ProfileRulesTest, ANewPlayerHasNoCharactersAndEveryListPresent) {
    const Answer answer = Import(NewPlayerImport());
    ASSERT_TRUE(answer.Ok()) << answer.json.dump();
    const auto& data = answer.Data();
    EXPECT_EQ(data.at("token").get<std::string>().size(), 64u);
    EXPECT_TRUE(data.at("isHaveDailyReward").get<bool>());
    EXPECT_EQ(data.at("dailyRewardLevel"), 1);
    const auto& player = data.at("player");
    // Comparing with an empty array also proves that the key is there: at() throws on a missing
    // key, and null would not equal an array.
    EXPECT_EQ(player.at("characters"), nlohmann::json::array());
    EXPECT_EQ(player.at("skins"), nlohmann::json::array());
    EXPECT_FALSE(player.at("playerHaveFraction").get<bool>());
    EXPECT_EQ(player.at("name"), "Player_100001");
    // Wallets are looked up by currency number: 1 is soft currency, 2 is talent points and 3 is
    // hard currency. The size check comes first, so an extra or missing wallet is reported as
    // such.
    ASSERT_EQ(player.at("wallets").size(), 3u);
    EXPECT_EQ(Answer::Balance(player.at("wallets"), 1), Economy::StartingSoft);
    EXPECT_EQ(Answer::Balance(player.at("wallets"), 2), 0);
    EXPECT_EQ(Answer::Balance(player.at("wallets"), 3), 0);
}

// Each row changes one field of an otherwise ordinary import, so a failure points at the limit of
// that field. Soft currency shows both ends and the middle: 999999999 is cut to the maximum, -50
// becomes the starting sum, and 3000 passes unchanged.
TEST_F(ProfileRulesTest, ImportedValuesAreClamped) {
    struct Case {
        const char* field;
        int32_t sent;
        const char* answerField;  // in player, or a wallet ("soft", "talent")
        int32_t expected;
    };
    // The rows with 2000000000 lie close to the int32 limit of 2147483647, so arithmetic done on
    // them in 32 bits before the clamp could overflow. Expected values come from Economy where it
    // names a limit, so the table follows a change of those limits.
    const Case cases[] = {
        {"playerSoftCurrency", 999999999, "soft", Economy::MaxImportedSoft},
        {"playerSoftCurrency", -50, "soft", Economy::StartingSoft},
        {"playerSoftCurrency", 3000, "soft", 3000},
        {"playerTalentsPoints", 5000, "talent", Economy::MaxImportedTalentPoints},
        {"playerTalentsPoints", -3, "talent", 0},
        {"playerExperience", 2000000000, "totalExperience",
         Economy::ExperienceForLevel(Economy::MaxImportedLevel)},
        {"playerExperience", -1, "totalExperience", 0},
        {"playerWins", 2000000000, "playerWins", Economy::MaxImportedCount},
        {"playerLoses", -7, "playerLoses", 0},
        {"playerLevel", 99, "level", 1},  // the level follows from the experience, never from the claim
    };
    int index = 0;
    for (const Case& c : cases) {
        // The ten rows become Player_20 to Player_29, so they don't compete for one name inside
        // the shared backend.
        auto body = NewPlayerImport("Player_2" + std::to_string(index++));
        body[c.field] = c.sent;
        const Answer answer = Import(body);
        ASSERT_TRUE(answer.Ok()) << c.field << ": " << answer.json.dump();
        const auto& player = answer.Data().at("player");
        const std::string field = c.answerField;
        // "soft" and "talent" are words of this table and not keys of the answer: those amounts
        // sit in the wallets list under 1 and 2. Other values are read from the player by their
        // own key.
        const int32_t got = field == "soft"     ? Answer::Balance(player.at("wallets"), 1)
                            : field == "talent" ? Answer::Balance(player.at("wallets"), 2)
                                                : player.at(field).get<int32_t>();
        EXPECT_EQ(got, c.expected) << c.field << " = " << c.sent;
    }
}

// A name outside the rule costs the player the name, not the import: the answer is still a success
// and carries a generated name.
TEST_F(ProfileRulesTest, AnImportedNameOutsideTheNameRuleIsReplaced) {
    // Covers markup, SQL text, names of two and zero characters, a name with spaces and one in
    // Cyrillic letters.
    const std::string refused[] = {
        "<b>Boss</b>", "Robert'); DROP TABLE profile;--", "ab", "", "Name With Spaces", "ИгрокРусский"};
    for (const std::string& name : refused) {
        const Answer answer = Import(NewPlayerImport(name));
        ASSERT_TRUE(answer.Ok()) << answer.json.dump();
        const std::string given = answer.Data().at("player").at("name");
        EXPECT_NE(given, name);
        // rfind with position 0 can match at the very start only, so a result of 0 means "begins
        // with Player_"; otherwise it returns npos.
        EXPECT_EQ(given.rfind("Player_", 0), 0u) << given;
    }
}

// The two names differ in case alone, so the clash has to be found on a form of the name that
// ignores case. As with a malformed name, the second import succeeds under another name.
TEST_F(ProfileRulesTest, ATakenImportedNameIsReplaced) {
    ASSERT_TRUE(Import(NewPlayerImport("Player_555555")).Ok());
    const Answer second = Import(NewPlayerImport("PLAYER_555555"));
    ASSERT_TRUE(second.Ok());
    EXPECT_NE(second.Data().at("player").at("name"), "PLAYER_555555");
}

TEST_F(ProfileRulesTest, ADeviceImportingAgainWithinTheWindowGetsTheSameProfile) {
    const Answer first = Import(NewPlayerImport(), "device-1");
    // The body must equal the first one: a resend is recognised by the device id together with the
    // body, as the test with another body under a known device id shows.
    const Answer again = Import(NewPlayerImport(), "device-1");
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(again.Ok());
    const std::string firstToken = first.Data().at("token");
    const std::string againToken = again.Data().at("token");
    // Both tokens open the one profile.
    ASSERT_TRUE(_backend.Post("/api/auth/change-name", {{"name", "SAMEONE"}}, firstToken).Ok());
    // The rename went through the first token and is read through the second, which proves that
    // they share a profile. The tokens themselves need not be equal.
    EXPECT_EQ(_backend.Profile(againToken).at("player").at("name"), "SAMEONE");

    // One second past the window, so the test doesn't depend on whether the last second still
    // belongs to it.
    _backend.Clock().Advance(Economy::ImportWindowSeconds + 1);
    const Answer later = Import(NewPlayerImport(), "device-1");
    ASSERT_TRUE(later.Ok());
    // The old profile is now called SAMEONE, so another name here means that a new profile was
    // made.
    EXPECT_NE(_backend.Profile(later.Data().at("token")).at("player").at("name"), "SAMEONE");

    // Without a device id nothing ties two imports together.
    const Answer anonymousA = Import(NewPlayerImport());
    // Same body as the import before it, and still a separate profile, because there is no device
    // id to match on.
    const Answer anonymousB = Import(NewPlayerImport());
    ASSERT_TRUE(
        _backend.Post("/api/auth/change-name", {{"name", "ANON_A"}}, anonymousA.Data().at("token")).Ok());
    EXPECT_NE(_backend.Profile(anonymousB.Data().at("token")).at("player").at("name"), "ANON_A");
}

// The import comes first so that the device id is a known one; the refusals then can't be
// explained by an unknown device. Without a token, reading the profile answers 404 and changing it
// answers 401.
TEST_F(ProfileRulesTest, TheDeviceIdIsNeverALogin) {
    ASSERT_TRUE(Import(NewPlayerImport(), "device-2").Ok());
    const Answer byDevice = _backend.Call("GET", "/api/auth", {}, {}, "device-2");
    EXPECT_EQ(byDevice.Code(), 404);
    const Answer byDeviceOnProfilePath =
        _backend.Call("POST", "/api/auth/tutorial-complete", "{}", {}, "device-2");
    EXPECT_EQ(byDeviceOnProfilePath.Code(), 401);
}

// The device id alone must not lead to an existing profile, since import answers with a token that
// opens the profile. The owner's profile is renamed to OWNER first, so that reaching it through
// another import would show in the name.
TEST_F(ProfileRulesTest, AnotherBodyUnderAKnownDeviceIdMakesANewProfile) {
    const Answer owner = Import(NewPlayerImport("Owner_1"), "device-3");
    ASSERT_TRUE(owner.Ok());
    const std::string ownerToken = owner.Data().at("token");
    ASSERT_TRUE(_backend.Post("/api/auth/change-name", {{"name", "OWNER"}}, ownerToken).Ok());

    // Someone who learnt the device id sends an import of their own within the window.
    const auto variants = {NewPlayerImport("Intruder_1"), NewPlayerImport(), [] {
                               // The closest variant: the owner's own name with just one count
                               // changed. It shows that the match covers more than the device id
                               // and the name.
                               auto body = NewPlayerImport("Owner_1");
                               body["playerWins"] = 1;
                               return body;
                           }()};
    for (const nlohmann::json& body : variants) {
        const Answer intruder = Import(body, "device-3");
        ASSERT_TRUE(intruder.Ok()) << intruder.json.dump();
        // Read through the token this import was given, so the check concerns the profile that
        // token opens and not just the import answer.
        const auto profile = _backend.Profile(intruder.Data().at("token")).at("player");
        EXPECT_NE(profile.at("name"), "OWNER") << body.dump();
    }
    // The owner's own resend still finds the profile it made.
    const Answer resent = Import(NewPlayerImport("Owner_1"), "device-3");
    // Three other imports under the same device id came in between, so a newer import must not
    // displace the memory of an earlier one.
    ASSERT_TRUE(resent.Ok());
    EXPECT_EQ(_backend.Profile(resent.Data().at("token")).at("player").at("name"), "OWNER");
}

TEST_F(ProfileRulesTest, ImportsFloodingFromOneAddressOrDeviceAreRefusedButResendsAreAnswered) {
    // The index goes into the name and so decides what a request is: a new index gives a new body
    // and thus a new import, while a repeated index under the same device id is a resend. Import
    // can't be used here because the sender's address must be set.
    auto request = [&](const std::string& deviceId, const std::string& address, int index) {
        auto built = _backend.Request("POST", "/api/auth/import",
                                      NewPlayerImport("Flood_" + std::to_string(index)).dump(), {}, deviceId);
        built.remoteAddress = address;
        return _backend.Send(built);
    };
    // Rotating device ids from one address.
    int made = 0;
    int index = 0;
    Answer refused;
    // Goes five past the limit, which is read from default-constructed RulesSettings. The test
    // therefore expects the backend to run with the default limits.
    for (int i = 0; i < backend::rules::RulesSettings{}.importsPerAddress + 5; ++i) {
        const Answer answer = request("rotating-" + std::to_string(i), "203.0.113.7", ++index);
        if (answer.Ok()) {
            ++made;
        } else {
            // Keeps the last refusal, whose code is checked after the loop. If nothing was
            // refused, the code check runs on a default Answer.
            refused = answer;
        }
    }
    EXPECT_EQ(made, backend::rules::RulesSettings{}.importsPerAddress);
    EXPECT_EQ(refused.Code(), backend::rules::ErrorCode::RateLimited);
    EXPECT_TRUE(request("fresh", "203.0.113.8", ++index).Ok()) << "another address is not affected";

    // One device from rotating addresses; its resends of a profile it made are still answered.
    int byDevice = 0;
    // Bodies are numbered from 1000 here, while the shared index counts up from 1, so index 1000
    // can be repeated below as the resend of this device's first import. A new address each round
    // keeps the address limit out of play.
    for (int i = 0; i < backend::rules::RulesSettings{}.importsPerDevice + 5; ++i) {
        byDevice += request("one-device", "198.51.100." + std::to_string(i), 1000 + i).Ok() ? 1 : 0;
    }
    EXPECT_EQ(byDevice, backend::rules::RulesSettings{}.importsPerDevice);
    // The device has used up its limit at this point, so a success shows that a resend is
    // recognised before the limit refuses it.
    EXPECT_TRUE(request("one-device", "198.51.100.200", 1000).Ok()) << "a resend makes no new profile";

    // Moves on by exactly the device window. Both the device and the first address can import
    // again afterwards, so neither limit may hold imports for longer than that.
    _backend.Clock().Advance(AuthRules::ImportDeviceWindowSeconds);
    EXPECT_TRUE(request("one-device", "198.51.100.201", ++index).Ok()) << "the window moved on";
    EXPECT_TRUE(request("rotating-x", "203.0.113.7", ++index).Ok()) << "the window moved on";
}

// The generator tries a bounded number of names in the short offline space, then as many in a
// larger one, and gives up with an empty result. The callback answers whether a name is taken, and
// counting its calls reveals the bound.
TEST(NameRuleTest, AGeneratedNameIsFoundInTheLargerSpaceOrRefusedWithinABound) {
    int asked = 0;
    // Player_999999 has 13 characters, so each name of up to 13 counts as taken and longer ones as
    // free. This fills the offline space without listing its names.
    const auto crowded = NameRule::FreeGenerated([&](std::string_view name) {
        ++asked;
        return name.size() <= std::string_view("Player_999999").size();  // the offline names are all taken
    });
    ASSERT_TRUE(crowded.has_value());
    EXPECT_EQ(crowded->size(), NameRule::MaxImportedLength);
    EXPECT_TRUE(NameRule::IsAcceptableImported(*crowded)) << *crowded;
    // DrawsPerSpace refusals in the offline space, plus one draw in the larger space that is
    // accepted at once.
    EXPECT_EQ(asked, NameRule::DrawsPerSpace + 1);

    asked = 0;
    EXPECT_FALSE(NameRule::FreeGenerated([&](std::string_view) {
                     ++asked;
                     return true;
                 }).has_value());
    // With each name taken, both spaces use up their draws before the generator gives up.
    EXPECT_EQ(asked, 2 * NameRule::DrawsPerSpace);
}

TEST_F(ProfileRulesTest, AnImportFindsANameWhenEveryOfflineNameIsTaken) {
    // Every name the offline game makes is taken, and so is the imported one: the import still ends,
    // quickly, with a name of the larger space instead of searching for ever under the write lock.
    {
        // A second connection to the backend's own database file. The block closes it before the
        // import starts, so it can't hold a lock that the import would wait for.
        backend::storage::sqlite::SqliteConnection outside(_backend.DatabasePath());
        // Inserts Player_10000 to Player_999999, which is 990000 rows, in a single statement.
        // name_key holds the upper-case form of the name, so both columns must be filled for the
        // names to count as taken.
        outside.Execute(
            "WITH RECURSIVE n(i) AS (SELECT 10000 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
            "INSERT INTO profile (name, name_key, created_at) "
            "SELECT 'Player_' || i, 'PLAYER_' || i, 0 FROM n");
        outside.Execute("INSERT INTO profile (name, name_key, created_at) VALUES ('Taken_1', 'TAKEN_1', 0)");
    }
    // The import runs on a thread of its own so that waiting for it can have a time limit.
    // std::launch::async is needed: a deferred call would not start, and wait_for would return
    // deferred instead of ready.
    auto imported = std::async(std::launch::async, [&] { return Import(NewPlayerImport("Taken_1")); });
    ASSERT_EQ(imported.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the import hangs";
    const Answer answer = imported.get();
    ASSERT_TRUE(answer.Ok()) << answer.json.dump();
    const std::string name = answer.Data().at("player").at("name");
    EXPECT_EQ(name.size(), NameRule::MaxImportedLength) << name;
    EXPECT_EQ(name.rfind("Player_", 0), 0u) << name;
}

// Covers two changes and the plain profile read. The daily reward path succeeds here because a new
// player has a reward waiting.
TEST_F(ProfileRulesTest, EveryProfileAnswerEchoesTheCallersToken) {
    const std::string token = _backend.NewPlayer();
    for (const char* path : {"/api/auth/tutorial-complete", "/api/quests/daily/apply-reward"}) {
        const Answer answer = _backend.Post(path, nlohmann::json::object(), token);
        ASSERT_TRUE(answer.Ok()) << path << answer.json.dump();
        EXPECT_EQ(answer.Data().at("token"), token) << path;
    }
    EXPECT_EQ(_backend.Profile(token).at("token"), token);
}

// Nicknames have 3 to 12 characters and are stored in upper case: "ab" with 2 and "ABCDEFGHIJKLM"
// with 13 are refused. This is a separate limit from the import's, which accepts the 13 characters
// of Player_100001.
TEST_F(ProfileRulesTest, NicknamesFollowTheNameRule) {
    // stored is compared for accepted names only; refused rows leave it empty.
    struct Case {
        const char* name;
        bool accepted;
        const char* stored;
    };
    const Case cases[] = {
        {"ace", true, "ACE"},
        {"Sniper_42", true, "SNIPER_42"},
        {"ABCDEFGHIJKL", true, "ABCDEFGHIJKL"},
        {"ab", false, ""},
        {"ABCDEFGHIJKLM", false, ""},
        {"<b>x</b>", false, ""},
        {"a'); DROP--", false, ""},
        {"OR 1=1", false, ""},
        {"tab\there", false, ""},
        {"Éclair", false, ""},
    };
    for (const Case& c : cases) {
        // A fresh player each time: the first change is free.
        const std::string token = _backend.NewPlayer();
        const Answer answer = _backend.Post("/api/auth/change-name", {{"name", c.name}}, token);
        if (c.accepted) {
            ASSERT_TRUE(answer.Ok()) << c.name << answer.json.dump();
            EXPECT_EQ(answer.Data().at("player").at("name"), c.stored);
        } else {
            EXPECT_EQ(answer.Code(), 422) << c.name;
        }
    }
}

// The balance is followed through three requests: FIRST is free and sets isNameChanged, "first" is
// the same name once upper-cased and also costs nothing, and SECOND takes NameChangePrice.
TEST_F(ProfileRulesTest, TheFirstNameChangeIsFreeAndLaterOnesCost) {
    const std::string token = _backend.NewPlayer();
    const int32_t start = _backend.Soft(token);
    ASSERT_TRUE(_backend.Post("/api/auth/change-name", {{"name", "FIRST"}}, token).Ok());
    EXPECT_EQ(_backend.Soft(token), start);
    EXPECT_TRUE(_backend.Profile(token).at("player").at("isNameChanged").get<bool>());

    // The same name again is no change and costs nothing: a resent request.
    ASSERT_TRUE(_backend.Post("/api/auth/change-name", {{"name", "first"}}, token).Ok());
    EXPECT_EQ(_backend.Soft(token), start);

    ASSERT_TRUE(_backend.Post("/api/auth/change-name", {{"name", "SECOND"}}, token).Ok());
    EXPECT_EQ(_backend.Soft(token), start - Economy::NameChangePrice);
}

TEST_F(ProfileRulesTest, ANameChangeWithoutTheMoneyChangesNothing) {
    const std::string token = _backend.NewPlayer();
    ASSERT_TRUE(_backend.Post("/api/auth/change-name", {{"name", "FIRST"}}, token).Ok());
    ASSERT_TRUE(_backend.Post("/api/auth/change-name", {{"name", "SECOND"}}, token).Ok());  // 1000 of 1000
    // A precondition for the 402 below. If the starting sum and the price stopped being equal, the
    // test would end here with a clear reason.
    ASSERT_EQ(_backend.Soft(token), 0);
    EXPECT_EQ(_backend.Post("/api/auth/change-name", {{"name", "THIRD"}}, token).Code(), 402);
    EXPECT_EQ(_backend.Profile(token).at("player").at("name"), "SECOND");
}

// Both renames are first changes and therefore free, so the 422 can only concern the name. It is
// the same code a malformed nickname gets.
TEST_F(ProfileRulesTest, ANameIsUniqueWithoutRegardToCase) {
    const std::string first = _backend.NewPlayer();
    const std::string second = _backend.NewPlayer();
    ASSERT_TRUE(_backend.Post("/api/auth/change-name", {{"name", "TAKEN"}}, first).Ok());
    EXPECT_EQ(_backend.Post("/api/auth/change-name", {{"name", "taken"}}, second).Code(), 422);
}

// Putting the crown on without VIP time answers 403, while taking it off succeeds, even for a
// player who isn't wearing it.
TEST_F(ProfileRulesTest, TheCrownNeedsVipTime) {
    const std::string token = _backend.NewPlayer();
    EXPECT_EQ(_backend.Post("/api/auth/change-crown", {{"isCrownEquiped", true}}, token).Code(), 403);
    const Answer off = _backend.Post("/api/auth/change-crown", {{"isCrownEquiped", false}}, token);
    ASSERT_TRUE(off.Ok());
    EXPECT_FALSE(off.Data().at("player").at("isCrownEquiped").get<bool>());
}

TEST_F(ProfileRulesTest, OnlyAGenuineSocialTokenLinks) {
    const std::string token = _backend.NewPlayer();
    const std::string genuine = StandInSigner::SignSocialToken(SdkSecret, "fb-user-1");
    // nlohmann reads a braced list of pairs that start with strings as an object, so each entry is
    // a whole request body. The entries differ in accessToken alone: signed with another secret,
    // made up, and empty.
    const nlohmann::json refused[] = {
        {{"accessToken", StandInSigner::SignSocialToken("another-secret", "fb-user-1")},
         {"userId", "fb-user-1"},
         {"clientToken", "c"}},
        {{"accessToken", "sl1.fb-user-1.0000"}, {"userId", "fb-user-1"}, {"clientToken", "c"}},
        {{"accessToken", ""}, {"userId", "fb-user-1"}, {"clientToken", "c"}},
    };
    for (const auto& body : refused) {
        EXPECT_EQ(_backend.Post("/api/auth/facebook", body, token).Code(), 403) << body.dump();
    }
    // Read before the genuine link is made, so the flag shows that the refused attempts left
    // nothing behind.
    EXPECT_FALSE(_backend.Profile(token).at("player").at("isFbBinded").get<bool>());

    const Answer linked =
        _backend.Post("/api/auth/facebook",
                      {{"accessToken", genuine}, {"userId", "fb-user-1"}, {"clientToken", "c"}}, token);
    ASSERT_TRUE(linked.Ok()) << linked.json.dump();
    EXPECT_TRUE(linked.Data().at("player").at("isFbBinded").get<bool>());

    // The token is still genuine, so the refusal is 409, a conflict with the existing link, and
    // not the 403 of a bad token.
    const std::string other = _backend.NewPlayer();
    EXPECT_EQ(_backend
                  .Post("/api/auth/facebook",
                        {{"accessToken", genuine}, {"userId", "fb-user-1"}, {"clientToken", "c"}}, other)
                  .Code(),
              409)
        << "one social account, one profile";
}

// The token is signed for fb-user-1 while the client names fb-user-2. If the client's word
// counted, the second player could not link fb-user-2 and the third could link fb-user-1; the test
// expects the opposite of both.
TEST_F(ProfileRulesTest, TheSocialLinkTakesItsUserFromTheTokenNotFromTheClient) {
    const std::string token = _backend.NewPlayer();
    const std::string genuine = StandInSigner::SignSocialToken(SdkSecret, "fb-user-1");
    const Answer linked =
        _backend.Post("/api/auth/facebook",
                      {{"accessToken", genuine}, {"userId", "fb-user-2"}, {"clientToken", "c"}}, token);
    ASSERT_TRUE(linked.Ok()) << linked.json.dump();
    EXPECT_TRUE(linked.Data().at("player").at("isFbBinded").get<bool>());

    // The profile holds the token's user: another player can take the named user but not the token's.
    const std::string other = _backend.NewPlayer();
    const Answer named =
        _backend.Post("/api/auth/facebook",
                      {{"accessToken", StandInSigner::SignSocialToken(SdkSecret, "fb-user-2")},
                       {"userId", ""},
                       {"clientToken", "c"}},
                      other);
    EXPECT_TRUE(named.Ok()) << named.json.dump();
    const std::string third = _backend.NewPlayer();
    EXPECT_EQ(_backend
                  .Post("/api/auth/facebook",
                        {{"accessToken", genuine}, {"userId", "fb-user-3"}, {"clientToken", "c"}}, third)
                  .Code(),
              409);
}

// The second round repeats the request as a resend would: it must succeed as well, and the flag
// must stay set.
TEST_F(ProfileRulesTest, TheTutorialFlagIsSetOnce) {
    const std::string token = _backend.NewPlayer();
    for (int i = 0; i < 2; ++i) {
        const Answer answer = _backend.Post("/api/auth/tutorial-complete", nlohmann::json::object(), token);
        ASSERT_TRUE(answer.Ok());
        EXPECT_TRUE(answer.Data().at("player").at("isTutorialCompleted").get<bool>());
    }
}

}  // namespace
}  // namespace backend_tests
