/*
 * Checks how the old profile records travel to and from JSON by three routes: RecordJson turning
 * whole records into text and back, Deserialize filling a record from a parsed object, and the
 * Deserializable2 base binding members by name through a Fields list. Squad exists here to
 * exercise that base, with a text, a number, a flag, a list and a nested record of its own type.
 * The tests fix key spelling, key order and what happens to missing, unknown or malformed values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/LogCapture.h"
#include "game/legacy/records/CharacterDto.h"
#include "game/legacy/records/Deserializable2.h"
#include "game/legacy/records/GetProfileRequest.h"
#include "game/legacy/records/GetProfileResponse.h"
#include "game/legacy/records/GetProfileResponseDto.h"
#include "game/legacy/records/PlayerProfileDtoOld.h"

namespace {

using namespace Script::Profile;
using Dto::Base::Deserializable2;
using engine::LogLevel;
using nlohmann::json;

// A record bound by name, with one property of its own type to show the nested binding.
struct Squad : Deserializable2<Squad> {
    std::string SquadName{};
    std::int32_t PlayerWins = 0;
    bool IsActive = false;
    std::vector<std::int32_t> Levels{};
    // A pointer because a type cannot hold itself by value. Null means no reserve and reads back
    // as JSON null.
    std::shared_ptr<Squad> Reserve{};

    // One list serves reading and writing: Self can be const or not, and field is called with a
    // name and a reference to the member. The order of the calls is the order of the getter and
    // setter tables, and the names become keys with a small first letter.
    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("SquadName", self.SquadName);
        field("PlayerWins", self.PlayerWins);
        field("IsActive", self.IsActive);
        field("Levels", self.Levels);
        field("Reserve", self.Reserve);
    }
};

TEST(LegacyRecordsTest, PlainRecordsRoundTripThroughJson) {
    Dto::GetProfileResponseDto response;
    response.token = "tok-1";
    response.player.name = "Ivan";
    response.player.isTutorialCompleted = true;
    response.player.experience = 1200;
    response.player.level = 4;
    response.player.wins = 9;
    response.player.loses = 3;
    response.player.deadWithoutAds = 2;
    response.player.winsWithoutAds = 1;
    response.player.playerHaveFraction = true;
    response.player.playerCharacterFraction = 1;
    response.player.characters = {{.id = "c1", .fraction = 1, .level = 2, .weaponLevel = 3}};
    response.player.wallets = {{Dto::WalletType::Coins, {.value = 500}},
                               {Dto::WalletType::Talent, {.value = 7}}};

    const std::string text = RecordJson::ToText(response);
    // Wallet types are written as their numbers in quotes, since JSON object keys must be strings:
    // Coins as "1", Talent as "2".
    EXPECT_NE(text.find(R"("wallets":{"1":{"value":500},"2":{"value":7}})"), std::string::npos) << text;
    EXPECT_EQ(RecordJson::FromText<Dto::GetProfileResponseDto>(text), response);

    Dto::CharacterDto character{.Fraction = 1, .Level = 2, .Id = 5, .WeaponLevel = 3};
    character.Weapons = {{.WeaponUuid = "w-9", .IsSelected = true, .IsEnabled = false}};
    EXPECT_EQ(RecordJson::FromText<Dto::CharacterDto>(RecordJson::ToText(character)), character);

    const Dto::GetProfileRequest request{.Token = "t", .DeviceId = "device-1"};
    // Exact text: keys in declaration order, spelled as the members are, without spaces.
    EXPECT_EQ(RecordJson::ToText(request), R"({"Token":"t","DeviceId":"device-1"})");
    EXPECT_EQ(RecordJson::FromText<Dto::GetProfileRequest>(RecordJson::ToText(request)), request);
}

TEST(LegacyRecordsTest, AWalletKeyThatIsNoNumberIsRefusedWithItsPath) {
    try {
        RecordJson::FromText<Dto::PlayerProfileDto>(R"({"wallets":{"coins":{"value":1}}})");
        FAIL() << "a wallet key that is no number was accepted";
    } catch (const RecordFormatError& error) {
        EXPECT_EQ(error.Path(), "wallets.coins");
    }
}

TEST(LegacyRecordsTest, ConstructorsLeaveEverythingAtDefaults) {
    const Dto::PlayerProfileDtoOld old;
    // The whole text is compared, so adding, renaming or reordering a serialized member of this
    // record changes the expected string.
    EXPECT_EQ(
        RecordJson::ToText(old),
        R"({"Name":"","IsTutorialCompleted":false,"PlayerCharacterFraction":0,"PlayerHaveFraction":false,)"
        R"("PlayerWins":0,"PlayerLoses":0,"Level":0,"TotalExperience":0,"PlayerCriticalChance":0,)"
        R"("PlayerDeadWithoutAds":0,"PlayerWinsWithoutAds":0,"PlayerTalentsPoints":0,"PlayerAidMaxCount":0})");
    const Dto::GetProfileResponse response;
    EXPECT_FALSE(response.Player.has_value());
    EXPECT_TRUE(response.Token.empty());
}

TEST(LegacyRecordsTest, OldProfileFillsOnlyItsThreeKeys) {
    Dto::PlayerProfileDtoOld profile;
    profile.Deserialize(json{{"level", 7}});
    EXPECT_EQ(profile.Level, 7);
    EXPECT_FALSE(profile.IsTutorialCompleted);
    EXPECT_TRUE(profile.Name.empty());

    Dto::PlayerProfileDtoOld full;
    // The text "12" is accepted as the number 12, while playerWins and totalExperience are passed
    // over although the record has members for them: 40 and 99 leave both at 0.
    full.Deserialize(json{{"isTutorialCompleted", true},
                          {"level", "12"},
                          {"playerName", "Olga"},
                          {"playerWins", 40},
                          {"totalExperience", 99}});
    EXPECT_TRUE(full.IsTutorialCompleted);
    EXPECT_EQ(full.Level, 12);
    EXPECT_EQ(full.Name, "Olga");
    EXPECT_EQ(full.PlayerWins, 0);
    EXPECT_EQ(full.TotalExperience, 0);
}

TEST(LegacyRecordsTest, ProfileResponseBindsANestedPlayer) {
    Dto::GetProfileResponse response;
    response.Deserialize(json{{"token", "abc"}, {"player", {{"playerName", "Petr"}, {"level", 3}}}});
    EXPECT_EQ(response.Token, "abc");
    ASSERT_TRUE(response.Player.has_value());
    EXPECT_EQ(response.Player->Name, "Petr");
    EXPECT_EQ(response.Player->Level, 3);

    // A missing player leaves the optional empty instead of holding a default profile.
    Dto::GetProfileResponse withoutPlayer;
    withoutPlayer.Deserialize(json{{"token", "abc"}});
    EXPECT_FALSE(withoutPlayer.Player.has_value());

    const auto again = RecordJson::FromText<Dto::GetProfileResponse>(RecordJson::ToText(response));
    ASSERT_TRUE(again.Player.has_value());
    EXPECT_EQ(again.Player->Name, "Petr");
    EXPECT_EQ(again.Token, "abc");
}

TEST(LegacyRecordsTest, LowerCamelCaseOfMemberNames) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Of these names just the one with an ASCII capital followed by more letters is changed, and
    // there the first letter alone. A single letter, an empty name, a small start and a non-ASCII
    // start come back as they were.
    const Case cases[] = {{"PlayerWins", "playerWins"}, {"X", "X"}, {"", ""}, {"id", "id"}, {"ÄB", "ÄB"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Squad::ToLowerCamelCase(c.name), c.expected) << c.name;
    }
}

TEST(LegacyRecordsTest, TablesHoldOneEntryPerPropertyInOrder) {
    const Squad squad;
    std::vector<std::string> getterKeys;
    for (const auto& [key, getter] : squad.Getters()) {
        getterKeys.push_back(key);
    }
    std::vector<std::string> setterKeys;
    for (const auto& [key, setter] : squad.Setters()) {
        setterKeys.push_back(key);
    }
    const std::vector<std::string> expected = {"squadName", "playerWins", "isActive", "levels", "reserve"};
    EXPECT_EQ(getterKeys, expected);
    EXPECT_EQ(setterKeys, expected);
}

TEST(LegacyRecordsTest, InitFromDictionaryFillsAndBindsNestedRecords) {
    engine::testing::LogCapture log;
    Squad squad;
    // unknownKey has no member and is skipped without an error. reserve starts as null, so filling
    // it also creates the nested Squad.
    squad.InitFromDictionary(json{{"squadName", "Alpha"},
                                  {"playerWins", 5},
                                  {"levels", {1, 2}},
                                  {"unknownKey", 1},
                                  {"reserve", {{"squadName", "Beta"}, {"isActive", true}}}});
    EXPECT_EQ(squad.SquadName, "Alpha");
    EXPECT_EQ(squad.PlayerWins, 5);
    EXPECT_EQ(squad.Levels, (std::vector<std::int32_t>{1, 2}));
    ASSERT_NE(squad.Reserve, nullptr);
    EXPECT_EQ(squad.Reserve->SquadName, "Beta");
    EXPECT_TRUE(squad.Reserve->IsActive);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    // A copy answers for itself, not for the record it was copied from.
    Squad copy = squad;
    copy["squadName"] = "Gamma";
    EXPECT_EQ(squad.SquadName, "Alpha");
    EXPECT_EQ(copy.SquadName, "Gamma");
    EXPECT_EQ(copy.ToDictionary()["reserve"]["squadName"], "Beta");
}

TEST(LegacyRecordsTest, AFailingKeyIsLoggedWhileTheOthersFill) {
    engine::testing::LogCapture log;
    Squad squad;
    // A number for a text and an object for a flag both fail, yet the keys between and after them
    // are still filled.
    squad.InitFromDictionary(
        json{{"squadName", 12}, {"playerWins", 8}, {"isActive", {{"nested", 1}}}, {"levels", {3}}});
    EXPECT_TRUE(squad.SquadName.empty());
    EXPECT_EQ(squad.PlayerWins, 8);
    EXPECT_FALSE(squad.IsActive);
    EXPECT_EQ(squad.Levels, (std::vector<std::int32_t>{3}));
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    // json keeps its keys sorted, with isActive before squadName, so the reverse order here shows
    // that filling follows Fields. Matching at position 0 fixes the start of the message and
    // leaves its tail free.
    EXPECT_EQ(errors[0].find("[InitFromDictionary] Malformed record field 'squadName'"), 0u) << errors[0];
    EXPECT_EQ(errors[1].find("[InitFromDictionary] Malformed record field 'isActive'"), 0u) << errors[1];
}

TEST(LegacyRecordsTest, IndexerReadsAndWritesByKey) {
    Squad squad;
    squad["playerWins"] = 3;
    EXPECT_EQ(squad.PlayerWins, 3);
    // Reading gives an optional, so a missing key, which is empty, can be told from a null
    // reserve, which holds a JSON null.
    const std::optional<json> wins = squad["playerWins"];
    ASSERT_TRUE(wins.has_value());
    EXPECT_EQ(*wins, 3);

    const Squad& constSquad = squad;
    EXPECT_FALSE(constSquad["noSuchKey"].has_value());
    squad["noSuchKey"] = 1;  // ignored
    // Still the five members: writing an unknown key adds nothing.
    EXPECT_EQ(squad.ToDictionary().size(), 5u);

    // A bad value through the indexer throws, where InitFromDictionary would log and go on. The
    // old value 3 survives the failed write.
    EXPECT_THROW(squad["playerWins"] = "many", RecordFormatError);
    EXPECT_EQ(squad.PlayerWins, 3);
    EXPECT_EQ(constSquad["reserve"], json(nullptr));
}

}  // namespace
