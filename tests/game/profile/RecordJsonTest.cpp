/*
 * Pins the JSON form of the profile records: exact keys, key order, defaults, enum numbers and the
 * error for a wrong type. Records are read through nlohmann's get or RecordJson::FromText, and
 * written through RecordJson::ToText or by conversion to a json value. FullCharacter is the
 * populated record shared by the reading, key order and round-trip tests, so a change to
 * Character's fields has to be carried into it and into the expected keys. Bad input is expected
 * to surface as RecordFormatError carrying the path of the field.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/profile/records/Character.h"
#include "game/profile/records/CharactersSettings.h"
#include "game/profile/records/EquipmentSettingsDto.h"
#include "game/profile/records/FightSettings.h"
#include "game/profile/records/InApPurchaseSuccessRequestDto.h"
#include "game/profile/records/InboxMessageDto.h"
#include "game/profile/records/LotterySettings.h"
#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RateUsRequestDto.h"
#include "game/profile/records/RecordJson.h"
#include "game/profile/records/ShowAdSuccessRequestDto.h"
#include "game/profile/records/SoldierSkinDto.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using Script::Profile::Character;
using Script::Profile::CharacterEquipmentDto;
using Script::Profile::CharacterEquipmentType;
using Script::Profile::CharacterSoldierDto;
using Script::Profile::CharactersSettings;
using Script::Profile::CharacterWeaponDto;
using Script::Profile::EquipmentSettingsDto;
using Script::Profile::FightSettings;
using Script::Profile::LotterySettings;
using Script::Profile::RecordFormatError;
using Script::Profile::SoldierSkinDto;
using Script::Profile::Talents;
using Script::Profile::Dto::CurrencyType;
using Script::Profile::Dto::FightLuckyType;
using Script::Profile::Dto::InApPurchaseSuccessRequestDto;
using Script::Profile::Dto::PlayerWalletDto;
using Script::Profile::Dto::RateUsRequestDto;
using Script::Profile::Dto::ShowAdSuccessRequestDto;
using Script::Utils::InboxMessageDto;
namespace RecordJson = Script::Profile::RecordJson;

// The keys of a written record, in the order they were written.
template <class T>
std::vector<std::string> KeysOf(const T& record) {
    // ordered_json keeps keys in insertion order. Plain json sorts them by name, which would hide
    // the order being checked.
    const ordered_json written = record;
    std::vector<std::string> keys;
    for (const auto& item : written.items()) {
        // Only top-level keys are collected, so nested records need a KeysOf call of their own.
        keys.push_back(item.key());
    }
    return keys;
}

// No field is left at its default, so one that is dropped while reading or writing makes the
// comparison fail. Neighbouring numbers differ, which also exposes two swapped fields.
Character FullCharacter() {
    Character character;
    character.fraction = 3;
    character.level = 4;
    character.maxBuyedLevel = 5;
    character.id = "c-1";
    character.selectedWeapon = 6;
    character.weaponsList = std::vector<int32_t>{1, 2};
    character.talents = Talents{.aidMaxCount = 2, .coinMultiplier = 3, .grenadeMaxCount = 4};
    character.isSelected = true;
    character.weapons = std::vector<CharacterWeaponDto>{{.id = 17, .level = 5}};
    character.equipment =
        std::vector<CharacterEquipmentDto>{{.id = 1, .level = 2, .type = CharacterEquipmentType::Grenade}};
    character.soldiers = std::vector<CharacterSoldierDto>{{.id = 28, .level = 7, .skinId = 5}};
    character.selectedSoldierId = 28;
    character.selectedWeaponId = 17;
    character.selectedAidId = 2;
    character.selectedGrenadeId = 1;
    character.selectedArmorId = 3;
    return character;
}

// The text is written by hand rather than produced by ToText. A key misspelled the same way in
// reading and writing would pass a round trip but fails here. Equipment type 3 has to read as
// Grenade.
TEST(RecordJsonTest, CharacterReadsEveryFieldFromItsExactKey) {
    const auto character = json::parse(R"({
        "fraction": 3, "level": 4, "maxBuyedLevel": 5, "id": "c-1", "selectedWeapon": 6,
        "weaponsList": [1, 2], "talents": {"aidMaxCount": 2, "coinMultiplier": 3, "grenadeMaxCount": 4},
        "isSelected": true,
        "weapons": [{"id": 17, "level": 5}],
        "equipment": [{"id": 1, "level": 2, "type": 3}],
        "soldiers": [{"id": 28, "level": 7, "skinId": 5}],
        "selectedSoldierId": 28, "selectedWeaponId": 17, "selectedAidId": 2, "selectedGrenadeId": 1,
        "selectedArmorId": 3
    })")
                               .get<Character>();

    EXPECT_EQ(character, FullCharacter());
}

TEST(RecordJsonTest, RecordsWriteTheirKeysInDeclaredOrder) {
    EXPECT_EQ(KeysOf(FullCharacter()),
              (std::vector<std::string>{"fraction", "level", "maxBuyedLevel", "id", "selectedWeapon",
                                        "weaponsList", "talents", "isSelected", "weapons", "equipment",
                                        "soldiers", "selectedSoldierId", "selectedWeaponId", "selectedAidId",
                                        "selectedGrenadeId", "selectedArmorId"}));
    // Plain number fields write their keys even at default values, so an empty record is enough
    // here.
    EXPECT_EQ(KeysOf(Talents{}),
              (std::vector<std::string>{"aidMaxCount", "coinMultiplier", "grenadeMaxCount"}));
    EXPECT_EQ(KeysOf(CharacterSoldierDto{}), (std::vector<std::string>{"id", "level", "skinId"}));
    EXPECT_EQ(KeysOf(CharacterEquipmentDto{}), (std::vector<std::string>{"id", "level", "type"}));
    // The list and the wallets below are set explicitly so that their keys appear. An unset
    // optional, such as the lists of a Character, writes no key at all.
    EXPECT_EQ(KeysOf(InboxMessageDto{.wallets = std::vector<PlayerWalletDto>{}}),
              (std::vector<std::string>{"id", "subject", "text", "isRead", "wallets"}));
    EXPECT_EQ(KeysOf(LotterySettings{.price = PlayerWalletDto{}}),
              (std::vector<std::string>{"type", "isEnable", "isAd", "price"}));
    EXPECT_EQ(
        KeysOf(
            CharactersSettings{PlayerWalletDto{}, PlayerWalletDto{}, PlayerWalletDto{}, PlayerWalletDto{}}),
        (std::vector<std::string>{"firstCharacter", "secondCharacter", "thirdCharacter", "fourthCharacter"}));
    EXPECT_EQ(KeysOf(EquipmentSettingsDto{PlayerWalletDto{}, PlayerWalletDto{}, PlayerWalletDto{}}),
              (std::vector<std::string>{"grenade", "armor", "aid"}));
}

// Only optional fields can tell missing from default: a missing level and a level of 0 both read
// as 0, while missing weapons read as no value. Code that needs the difference must ask has_value.
TEST(RecordJsonTest, MissingFieldsTakeDefaultsAndAbsentListsStayAbsent) {
    const auto character = json::parse(R"({"id": "only"})").get<Character>();

    EXPECT_EQ(character.id, "only");
    EXPECT_EQ(character.level, 0);
    EXPECT_FALSE(character.isSelected);
    EXPECT_FALSE(character.talents.has_value());
    EXPECT_FALSE(character.weaponsList.has_value());
    EXPECT_FALSE(character.weapons.has_value());
    EXPECT_FALSE(character.equipment.has_value());
    EXPECT_FALSE(character.soldiers.has_value());

    // Written back, the absent lists are still absent: no key, not an empty array.
    const ordered_json written = character;
    EXPECT_FALSE(written.contains("weapons"));
    EXPECT_FALSE(written.contains("soldiers"));
    EXPECT_FALSE(written.contains("talents"));
    // Goes through text once more, so absence is shown to survive a full write and read.
    EXPECT_FALSE(RecordJson::FromText<Character>(written.dump()).soldiers.has_value());
}

TEST(RecordJsonTest, AnEmptyListIsKeptApartFromAnAbsentOne) {
    const auto character = json::parse(R"({"soldiers": []})").get<Character>();

    // Has to be fatal, since the next line dereferences the optional. An empty list counts as a
    // value, so testing has_value alone does not mean there is a soldier in it.
    ASSERT_TRUE(character.soldiers.has_value());
    EXPECT_TRUE(character.soldiers->empty());
    EXPECT_EQ(RecordJson::ToText(character.soldiers), "[]");
}

// Null for a list gives no value, not an empty list, and null for a number gives 0. This holds for
// fields of a record; a null entry inside a list of records is rejected, as the NullListEntry case
// below shows.
TEST(RecordJsonTest, NullReadsAsMissing) {
    const auto character =
        json::parse(R"({"id": null, "level": null, "weapons": null, "talents": null})").get<Character>();

    EXPECT_EQ(character, Character{});
}

// The unknown keys sit between known ones and include a nested object, so skipping must cover
// whole values and carry on with the fields after them.
TEST(RecordJsonTest, UnknownKeysAreIgnored) {
    const auto soldier =
        json::parse(R"({"id": 3, "rank": "x", "level": 2, "nested": {"a": [1]}, "skinId": 1})")
            .get<CharacterSoldierDto>();

    EXPECT_EQ(soldier, (CharacterSoldierDto{.id = 3, .level = 2, .skinId = 1}));
}

TEST(RecordJsonTest, EnumerationsTravelAsTheirIntegers) {
    // The enum's number is part of the format: Armor is written as 1 and DeathMatch below as 16.
    // Renumbering an enumerator would change what stored or sent text means.
    const ordered_json equipment =
        CharacterEquipmentDto{.id = 2, .level = 1, .type = CharacterEquipmentType::Armor};
    EXPECT_EQ(equipment.dump(), R"({"id":2,"level":1,"type":1})");

    const ordered_json fight =
        FightSettings{.type = Script::Enums::PlayersCount::DeathMatch, .isEnabled = true};
    EXPECT_EQ(fight.dump(), R"({"type":16,"isEnabled":true})");

    // A kind the client does not know yet is kept as its number, so a reader can skip it.
    const auto wallet = json::parse(R"({"type": 9, "value": 1})").get<PlayerWalletDto>();
    EXPECT_EQ(static_cast<int32_t>(wallet.type), 9);
    // Writing gives the same 9 back, so a record passed on by this client does not lose a kind it
    // could not name.
    EXPECT_EQ(json(wallet)["type"], 9);
}

// An id is unique only within its kind. Here id 1 is both a grenade of level 4 and an armor of
// level 2, so a lookup has to compare the type as well as the id. Reading neither merges the
// entries nor reorders them.
TEST(RecordJsonTest, EquipmentOfDifferentKindsWithOneIdStaysApart) {
    const auto character =
        json::parse(R"({"equipment": [{"id": 1, "level": 4, "type": 3}, {"id": 1, "level": 2, "type": 1}]})")
            .get<Character>();

    ASSERT_TRUE(character.equipment.has_value());
    ASSERT_EQ(character.equipment->size(), 2u);
    EXPECT_EQ((*character.equipment)[0].type, CharacterEquipmentType::Grenade);
    EXPECT_EQ((*character.equipment)[0].level, 4);
    EXPECT_EQ((*character.equipment)[1].type, CharacterEquipmentType::Armor);
    EXPECT_EQ((*character.equipment)[1].level, 2);
}

TEST(RecordJsonTest, WalletValueIsTheAbsoluteBalance) {
    const auto wallet = json::parse(R"({"type": 2, "value": 3})").get<PlayerWalletDto>();

    EXPECT_EQ(wallet.type, CurrencyType::Talent);
    // The number is taken as it stands: 3 in the text is 3 in the record, with nothing added to an
    // earlier value.
    EXPECT_EQ(wallet.value, 3);
}

TEST(RecordJsonTest, RequestTimestampsAreNotSent) {
    // A fixed stamp away from the default, so a time that was written by mistake would show in the
    // texts below. Those are compared whole, which also pins key order and the lack of spaces.
    const auto stamp = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));

    EXPECT_EQ(RecordJson::ToText(RateUsRequestDto{.time = stamp, .id = "0123456789abcdef0123456789abcdef"}),
              R"({"id":"0123456789abcdef0123456789abcdef"})");
    EXPECT_EQ(
        RecordJson::ToText(ShowAdSuccessRequestDto{.time = stamp, .id = "ad", .confirmation = "ad1.r.c"}),
        R"({"id":"ad","confirmation":"ad1.r.c"})");

    // The stamp sits between id and receipt in the record, yet the text goes straight from one to
    // the other. The profit type Currency is written as its number, 2.
    const InApPurchaseSuccessRequestDto purchase{.key = "coins_1",
                                                 .keyFront = "com.game.coins_1",
                                                 .profitType = Script::IAp::ProfitType::Currency,
                                                 .type = 1,
                                                 .value = 5000,
                                                 .id = "p1",
                                                 .time = stamp,
                                                 .receipt = "r"};
    EXPECT_EQ(
        RecordJson::ToText(purchase),
        R"({"key":"coins_1","keyFront":"com.game.coins_1","profitType":2,"type":1,"value":5000,"id":"p1","receipt":"r"})");

    // A "time" key that arrives anyway is not read into the stamp.
    const auto read =
        RecordJson::FromText<RateUsRequestDto>(R"({"time": "2024-01-01T00:00:00Z", "id": "x"})");
    // The stamp keeps its default value, so a reader cannot tell from it when the request was
    // made.
    EXPECT_EQ(read.time, RecordJson::DateTime{});
    EXPECT_EQ(read.id, "x");
}

// Equality after writing and reading shows that the two directions agree with each other. It
// cannot show that the keys are the right ones; the tests with literal text do that.
TEST(RecordJsonTest, EveryRecordSurvivesARoundTrip) {
    const PlayerWalletDto coins{.type = CurrencyType::Silver, .value = 1500};
    const PlayerWalletDto gold{.type = CurrencyType::HardGold, .value = 2};

    // The parameter is deduced as a const reference, so remove_cvref_t strips it to the plain
    // record type that FromText has to create.
    const auto roundTrip = [](const auto& record) {
        using Record = std::remove_cvref_t<decltype(record)>;
        return RecordJson::FromText<Record>(RecordJson::ToText(record));
    };

    EXPECT_EQ(roundTrip(FullCharacter()), FullCharacter());
    EXPECT_EQ(roundTrip(SoldierSkinDto{.id = 4}), SoldierSkinDto{.id = 4});
    EXPECT_EQ(roundTrip(coins), coins);
    const InboxMessageDto message{.id = "m",
                                  .subject = "s",
                                  .text = "t",
                                  .isRead = true,
                                  .wallets = std::vector<PlayerWalletDto>{coins, gold}};
    EXPECT_EQ(roundTrip(message), message);
    // The gap is in the second place on purpose: gold must come back as the third character and
    // not move up. The equipment settings below have the same gap in the middle.
    const CharactersSettings characters{coins, std::nullopt, gold, coins};
    EXPECT_EQ(roundTrip(characters), characters);
    const FightSettings fight{.type = Script::Enums::PlayersCount::ThreeXThree, .isEnabled = true};
    EXPECT_EQ(roundTrip(fight), fight);
    const LotterySettings lottery{.type = FightLuckyType::Ad, .isEnable = true, .isAd = true, .price = gold};
    EXPECT_EQ(roundTrip(lottery), lottery);
    const EquipmentSettingsDto equipment{coins, std::nullopt, gold};
    EXPECT_EQ(roundTrip(equipment), equipment);
    // The time is left at its default because it is not written and so could not come back. The
    // same goes for the two requests that follow.
    const InApPurchaseSuccessRequestDto purchase{.key = "k",
                                                 .keyFront = "kf",
                                                 .profitType = Script::IAp::ProfitType::Vip,
                                                 .type = 3,
                                                 .value = 7,
                                                 .id = "i",
                                                 .receipt = "r"};
    EXPECT_EQ(roundTrip(purchase), purchase);
    EXPECT_EQ(roundTrip(RateUsRequestDto{.id = "r"}), RateUsRequestDto{.id = "r"});
    // The outer parentheses around the expected record keep the preprocessor from splitting the
    // macro argument at the comma between the braces.
    EXPECT_EQ(roundTrip(ShowAdSuccessRequestDto{.id = "s", .confirmation = "ad1.r.c"}),
              (ShowAdSuccessRequestDto{.id = "s", .confirmation = "ad1.r.c"}));
}

// Text for a queue is a bare array with no enclosing object. An empty array is a valid queue, and
// entries keep their order when written and read.
TEST(RecordJsonTest, AStoredQueueReadsAsAList) {
    EXPECT_TRUE(RecordJson::FromText<std::vector<RateUsRequestDto>>("[]").empty());

    const std::vector<ShowAdSuccessRequestDto> queue{{.id = "a", .confirmation = "ad1.a.c"},
                                                     {.id = "b", .confirmation = "ad1.b.c"}};
    const std::string text = RecordJson::ToText(queue);
    EXPECT_EQ(text, R"([{"id":"a","confirmation":"ad1.a.c"},{"id":"b","confirmation":"ad1.b.c"}])");
    EXPECT_EQ(RecordJson::FromText<std::vector<ShowAdSuccessRequestDto>>(text), queue);
}

// One rejected input for a Character. A path joins nested names with dots and gives list positions
// from zero in brackets, so weapons[1].id is the id of the second weapon.
struct WrongType {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only
    // characters GoogleTest accepts in names.
    const char* name;
    const char* text;
    const char* path;  // of the offending field, "" for the whole value
};

class RecordJsonWrongTypeTest : public testing::TestWithParam<WrongType> {};

TEST_P(RecordJsonWrongTypeTest, IsRejectedNamingTheField) {
    const WrongType& wrong = GetParam();
    // Caught by hand instead of with EXPECT_THROW because the contents of the error are checked
    // too. An exception of another type passes this handler and fails the test.
    try {
        (void)RecordJson::FromText<Character>(wrong.text);
        FAIL() << "accepted " << wrong.text;
    } catch (const RecordFormatError& error) {
        EXPECT_EQ(error.Path(), wrong.path);
        EXPECT_FALSE(error.Reason().empty());
        // For an error of the whole value the path is empty, and find reports an empty string at
        // position 0, so this check then holds for any message.
        EXPECT_NE(std::string(error.what()).find(wrong.path), std::string::npos) << error.what();
    }
}

// Nothing is converted to fit: 4.5 is not cut to 4, 1 is not taken as true, and 3000000000, above
// the 32-bit limit of 2147483647, does not wrap round. Broken JSON raises the same error type as a
// wrong field, with an empty path, so a caller of FromText needs one handler for both.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecordJsonWrongTypeTest,
    testing::Values(WrongType{"TextForInt", R"({"level": "4"})", "level"},
                    WrongType{"FractionForInt", R"({"level": 4.5})", "level"},
                    WrongType{"IntAbove32Bits", R"({"level": 3000000000})", "level"},
                    WrongType{"IntBelow32Bits", R"({"level": -3000000000})", "level"},
                    WrongType{"IntForBool", R"({"isSelected": 1})", "isSelected"},
                    WrongType{"IntForText", R"({"id": 5})", "id"},
                    WrongType{"ObjectForList", R"({"weapons": {}})", "weapons"},
                    WrongType{"ListForRecord", R"({"talents": []})", "talents"},
                    WrongType{"TextForEnum", R"({"equipment": [{"type": "Armor"}]})", "equipment[0].type"},
                    WrongType{"DeepField", R"({"weapons": [{"id": 1}, {"id": "x"}]})", "weapons[1].id"},
                    WrongType{"NullListEntry", R"({"soldiers": [null]})", "soldiers[0]"},
                    WrongType{"TextInIntList", R"({"weaponsList": [1, "2"]})", "weaponsList[1]"},
                    WrongType{"ArrayForRecord", R"([1, 2])", ""}, WrongType{"NotJson", R"({"level": )", ""}),
    [](const testing::TestParamInfo<WrongType>& info) { return std::string(info.param.name); });

TEST(RecordJsonTest, ConversionThroughNlohmannRaisesTheSameError) {
    // The parse itself succeeds, as the text is valid JSON; the throw comes from the conversion in
    // get. Callers that skip FromText therefore still meet RecordFormatError for a wrong field.
    EXPECT_THROW((void)json::parse(R"({"value": "1"})").get<PlayerWalletDto>(), RecordFormatError);
}

// These are the outermost values that fit in 32 bits, so the range check must include both ends.
TEST(RecordJsonTest, IntegerLimitsAreAccepted) {
    const auto weapon =
        RecordJson::FromText<CharacterWeaponDto>(R"({"id": 2147483647, "level": -2147483648})");

    EXPECT_EQ(weapon.id, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(weapon.level, std::numeric_limits<int32_t>::min());
}

}  // namespace
