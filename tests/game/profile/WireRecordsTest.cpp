// The wire records between the game and its backend: keys and their order as both sides expect them,
// what is written for absent values, and what is refused when read.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "game/profile/records/WireRecords.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace Script::Profile;
using namespace Script::Profile::Dto;
namespace Enums = Script::Enums;

using Keys = std::vector<std::string>;

// Converts a record through its nlohmann conversion and lists the top-level keys in the order they
// were written. Nested records are not descended into, which is why parts such as a quest or a
// leaderboard row have cases of their own.
template <class T>
Keys KeysOf(const T& record) {
    // ordered_json keeps insertion order. Plain json sorts its keys, so with it a changed field
    // order would go unnoticed.
    const ordered_json written = record;
    Keys keys;
    for (const auto& item : written.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// One entry for each of the three currencies, with different amounts so that a mix-up shows. On
// the wire the types are 1, 2 and 3 in this order, as the envelope test spells out.
const std::vector<PlayerWalletDto> AllThreeWallets{
    {.type = CurrencyType::Silver, .value = 1200},
    {.type = CurrencyType::Talent, .value = 3},
    {.type = CurrencyType::HardGold, .value = 40},
};

// A character with its nested lists filled. The selected ids point into its own lists: weapon 5 is
// in both weaponsList and weapons, and soldier 3 and aid 1 are in theirs.
Character SelectedCharacter() {
    Character character;
    character.fraction = 2;
    character.level = 3;
    character.maxBuyedLevel = 4;
    character.id = "0123456789abcdef0123456789abcdef";
    character.weaponsList = std::vector<int32_t>{0, 5};
    character.talents = Talents{.aidMaxCount = 2, .coinMultiplier = 1, .grenadeMaxCount = 3};
    character.isSelected = true;
    character.weapons = std::vector<CharacterWeaponDto>{{.id = 5, .level = 2}};
    character.equipment =
        std::vector<CharacterEquipmentDto>{{.id = 1, .level = 1, .type = CharacterEquipmentType::Aid}};
    character.soldiers = std::vector<CharacterSoldierDto>{{.id = 3, .level = 1, .skinId = 2}};
    character.selectedSoldierId = 3;
    character.selectedWeaponId = 5;
    character.selectedAidId = 1;
    return character;
}

// Every field set to a value other than its default, every optional present.
GetProfileResponseDtoPlayer FullPlayer() {
    // Designated initializers must follow the declaration order, so moving a field in the record
    // stops this from compiling. The numbers agree with each other: 11 wins and 7 losses make 18
    // battles.
    return GetProfileResponseDtoPlayer{.name = "GUNNER_7",
                                       .isNameChanged = true,
                                       .isTutorialCompleted = true,
                                       .playerCharacterFraction = 2,
                                       .playerHaveFraction = true,
                                       .playerCharacterLevel = 3,
                                       .playerWeaponLevel = 2,
                                       .playerWins = 11,
                                       .playerLoses = 7,
                                       .totalBattles = 18,
                                       .level = 6,
                                       .totalExperience = 5400,
                                       .playerCriticalChance = 5,
                                       .deadWithoutAds = 2,
                                       .winsWithoutAds = 1,
                                       .wallets = AllThreeWallets,
                                       .characters = std::vector<Character>{SelectedCharacter()},
                                       .levelProgress = 45,
                                       .vip7ExpirationSeconds = 604800,
                                       .skins = {{.id = 2}, {.id = 5}},
                                       .isCrownEquiped = true,
                                       .isFbBinded = true};
}

// The deepest sample: profile, player, character, then weapons, equipment and soldiers. Tests that
// use it cover the nested conversions as well as the outer record.
GetProfileResponseDto FullProfile() {
    return GetProfileResponseDto{.token = "5f1e0c2a9b7d4e3f8a6c1b0d2e4f6a8c5f1e0c2a9b7d4e3f8a6c1b0d2e4f6a8c",
                                 .isHaveDailyReward = true,
                                 .dailyRewardLevel = 3,
                                 .player = FullPlayer(),
                                 .isHaveLeaderBoardReward = true};
}

// A coherent import: 12 wins and 8 losses make 20 battles, selected weapon 4 is in the weapons
// list, and selected level 2 does not exceed the maximum of 3.
ImportPlayerProfileDto FullImport() {
    return ImportPlayerProfileDto{.isTutorialCompleted = true,
                                  .playerCharacterFraction = 1,
                                  .playerHaveFraction = true,
                                  .playerCharacterSelectedLevel = 2,
                                  .playerCharacterMaxLevel = 3,
                                  .playerWeaponsList = {0, 1, 4},
                                  .playerSelectedWeapon = 4,
                                  .playerTotalBattles = 20,
                                  .playerWins = 12,
                                  .playerLoses = 8,
                                  .playerHaveOfferAtBattles = 1,
                                  .playerLevel = 5,
                                  .playerGrenadeMaxCount = 2,
                                  .playerAidMaxCount = 3,
                                  .playerCoinMultiplier = 1,
                                  .playerTalentsPoints = 4,
                                  .playerExperience = 3300,
                                  .playerCriticalChance = 2,
                                  .playerName = "Player_123456",
                                  .playerSoftCurrency = 2500,
                                  .playerDeadWithoutAds = 1,
                                  .playerWinsWithoutAds = 2,
                                  .winStreakCount = 3,
                                  .playerLevelExperienceProgress = 50};
}

// Fills the report including fightTime, which is not written to the wire. A test that compares a
// report read back with this sample has to clear that field first, or equality fails.
EndFightRequestDto FullEndFight() {
    EndFightRequestDto request;
    request.onlineRoomName = "room-42";
    // Any value other than the default would do. It lets a test see that the start time really
    // disappears when the report goes through text.
    request.fightTime = RecordJson::DateTime(std::chrono::seconds(1700000000));
    request.isWin = true;
    request.frags = 9;
    request.damage = 1350;
    // On the wire this mode is 3, team B below is 2 and EightXEight is 8. The exact text and
    // enumeration tests rely on these numbers.
    request.matchMode = Enums::MatchMode::CaptureFlagTeam;
    request.playerTeam = Enums::Team::B;
    request.isOnlineMatch = true;
    request.characterId = "0123456789abcdef0123456789abcdef";
    request.id = "fedcba9876543210fedcba9876543210";
    request.hash = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
    request.playersCount = Enums::PlayersCount::EightXEight;
    return request;
}

// The middle line has quantity 0 on purpose: a line with nothing bought is still written and still
// counts as complete when read strictly.
StartFightRequestDto FullStartFight() {
    return StartFightRequestDto{
        .id = "fedcba9876543210fedcba9876543210",
        .characterId = "0123456789abcdef0123456789abcdef",
        .equipment = {{.type = CharacterEquipmentType::Grenade, .price = 30, .quantity = 2},
                      {.type = CharacterEquipmentType::Aid, .price = 20, .quantity = 0},
                      {.type = CharacterEquipmentType::Armor, .price = 50, .quantity = 1}}};
}

VersionSettingsResponse FullSettings() {
    // One price shared by all the nested settings, which keeps the sample short. The positional
    // braces below take it once for each member they fill.
    const PlayerWalletDto fifty{.type = CurrencyType::Silver, .value = 50};
    return VersionSettingsResponse{
        .lottery =
            std::vector<LotterySettings>{{.type = FightLuckyType::Pay, .isEnable = true, .price = fifty}},
        .fights = std::vector<FightSettings>{{.type = Enums::PlayersCount::OneXOne, .isEnabled = true}},
        .characters = CharactersSettings{fifty, fifty, fifty, fifty},
        .allowMultiPlayer = true,
        .allowFaceBook = true,
        .fightEquipment = EquipmentSettingsDto{fifty, fifty, fifty}};
}

// The score and the player level are texts, not numbers: "1 204" contains a space, and a JSON
// number in `value` is refused, as the NumberForScoreText case shows.
LeaderBoardResponse FullLeaderBoard() {
    return LeaderBoardResponse{.items = {LeaderBoardItem{.title = "Frags",
                                                         .type = LeaderBoardItemType::TotalFrags,
                                                         .positions = {{.place = 1,
                                                                        .playerName = "ACE",
                                                                        .value = "1 204",
                                                                        .isCurrentPlayer = true,
                                                                        .playerLevel = "12"}},
                                                         .leaders = LeaderBoardItemLeaders{
                                                             .gold = "ACE", .silver = "B", .bronze = "C"}}}};
}

// Sets successChangeDay, the one field of this record that is left out when absent. The default
// record therefore has three keys and this one four.
DailyQuestsResponse FullQuests() {
    return DailyQuestsResponse{
        .secondsLeft = 3600,
        .items = {{.id = "q1", .type = DailyQuestType::Frag, .reward = 100, .value = 10, .progress = 4}},
        .wallet = AllThreeWallets,
        .successChangeDay = true};
}

// ---- keys and their order -------------------------------------------------------------------------

struct KeyCase {
    // Becomes part of the test's name, so it has to be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    // A function rather than a finished list, so the record is built and converted while its own
    // test runs. A failing conversion then hits that test, not the static initialization of the
    // whole program.
    std::function<Keys()> written;
    Keys expected;  // as the backend and the client agree on them
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// KeyCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {
    *out << keyCase.name;
}

// Carries no state of its own; the parameter holds everything a case needs.
class WireRecordKeysTest : public testing::TestWithParam<KeyCase> {};

TEST_P(WireRecordKeysTest, WritesExactlyTheAgreedKeysInOrder) {
    // Comparing whole vectors catches a missing key, an extra key and a changed order in one
    // check.
    EXPECT_EQ(GetParam().written(), GetParam().expected);
}

// Default records are enough where the keys do not depend on the values. Records with optional
// parts use a filled sample, and DailyQuestsResponse appears both ways to pin the key that comes
// and goes. The two EndFight cases expect the same list, because an absent hash still has its key.
// A new field needs its key here at the position where the record writes it.
const std::vector<KeyCase> KeyCases{
    // requests
    {"ImportPlayerProfile",
     [] { return KeysOf(FullImport()); },
     {"isTutorialCompleted",
      "playerCharacterFraction",
      "playerHaveFraction",
      "playerCharacterSelectedLevel",
      "playerCharacterMaxLevel",
      "playerWeaponsList",
      "playerSelectedWeapon",
      "playerTotalBattles",
      "playerWins",
      "playerLoses",
      "playerHaveOfferAtBattles",
      "playerLevel",
      "playerGrenadeMaxCount",
      "playerAidMaxCount",
      "playerCoinMultiplier",
      "playerTalentsPoints",
      "playerExperience",
      "playerCriticalChance",
      "playerName",
      "playerSoftCurrency",
      "playerDeadWithoutAds",
      "playerWinsWithoutAds",
      "winStreakCount",
      "playerLevelExperienceProgress"}},
    {"ChangeName", [] { return KeysOf(ChangePlayerNameRequestDto{}); }, {"name"}},
    {"ChangeCrown", [] { return KeysOf(ChangePlayerCrownRequestDto{}); }, {"isCrownEquiped"}},
    {"FacebookLink", [] { return KeysOf(AddFbLoginRequestDto{}); }, {"accessToken", "userId", "clientToken"}},
    {"StartFight", [] { return KeysOf(FullStartFight()); }, {"id", "characterId", "equipment"}},
    {"FightEquipmentLine", [] { return KeysOf(FightEquipmentDto{}); }, {"type", "price", "quantity"}},
    {"EndFight",
     [] { return KeysOf(FullEndFight()); },
     {"onlineRoomName", "isWin", "frags", "damage", "matchMode", "playerTeam", "isOnlineMatch", "characterId",
      "id", "hash", "playersCount"}},
    {"EndFightWithoutServerId",
     [] { return KeysOf(EndFightRequestDto{}); },
     {"onlineRoomName", "isWin", "frags", "damage", "matchMode", "playerTeam", "isOnlineMatch", "characterId",
      "id", "hash", "playersCount"}},
    {"FightBonus",
     [] { return KeysOf(EndFightBonusRequestDto{}); },
     {"isFree", "id", "luckyType", "isAdShowed"}},
    {"SelectFraction", [] { return KeysOf(SelectFractionRequestDto1{}); }, {"fraction"}},
    {"PurchaseApply",
     [] { return KeysOf(InApPurchaseSuccessRequestDto{}); },
     {"key", "keyFront", "profitType", "type", "value", "id", "receipt"}},
    {"PurchasePrepare", [] { return KeysOf(InApPurchasePrepareRequestDto{}); }, {"id"}},
    {"BuyWeapon",
     [] { return KeysOf(BuyCharacterWeaponRequest{}); },
     {"fraction", "weaponId", "characterId", "weaponLevel", "price"}},
    {"BuyEquipment",
     [] { return KeysOf(BuyCharacterEquipmentRequest{}); },
     {"id", "characterId", "level", "type", "price"}},
    {"BuySoldier",
     [] { return KeysOf(BuyCharacterSoldierRequest{}); },
     {"id", "level", "characterId", "price"}},
    {"ChangeSoldier",
     [] { return KeysOf(ChangeCharacterSoldierRequest{}); },
     {"id", "characterId", "skinId"}},
    {"BuySkin", [] { return KeysOf(BuySoldierSkinRequest{}); }, {"id", "price"}},
    {"BuyLevel", [] { return KeysOf(BuyCharacterLevelRequest{}); }, {"fraction", "level", "characterId"}},
    {"BuyTalent", [] { return KeysOf(BuyCharacterTalentRequest{}); }, {"talentId", "characterId"}},
    {"ResetTalents", [] { return KeysOf(ClearCharacterTalentRequest{}); }, {"characterId"}},
    {"Version", [] { return KeysOf(VersionRequest{}); }, {"osType"}},
    {"QuestPickUp", [] { return KeysOf(PickUpDailyQuestRequest{}); }, {"questId"}},
    {"RateUs", [] { return KeysOf(RateUsRequestDto{}); }, {"id"}},
    {"ShowAd", [] { return KeysOf(ShowAdSuccessRequestDto{}); }, {"id", "confirmation"}},
    {"EmptyBody", [] { return KeysOf(EmptyRequestDto{}); }, {}},
    {"TimingBatch", [] { return KeysOf(LogTimeRequest{}); }, {"items"}},
    {"TimingEntry", [] { return KeysOf(LogTimeRequestItem{}); }, {"method", "path", "duration"}},
    {"ErrorReport",
     [] { return KeysOf(LogRequest{}); },
     {"method", "uri", "requestJson", "errorMessage", "id"}},
    // answers
    {"Envelope", [] { return KeysOf(ResponseEnvelope{}); }, {"data", "success", "error"}},
    {"EnvelopeError", [] { return KeysOf(ErrorDto{}); }, {"code", "developerMsg", "userMsg"}},
    {"Profile",
     [] { return KeysOf(FullProfile()); },
     {"token", "isHaveDailyReward", "dailyRewardLevel", "player", "isHaveLeaderBoardReward"}},
    {"ProfilePlayer",
     [] { return KeysOf(FullPlayer()); },
     {"name",
      "isNameChanged",
      "isTutorialCompleted",
      "playerCharacterFraction",
      "playerHaveFraction",
      "playerCharacterLevel",
      "playerWeaponLevel",
      "playerWins",
      "playerLoses",
      "totalBattles",
      "level",
      "totalExperience",
      "playerCriticalChance",
      "deadWithoutAds",
      "winsWithoutAds",
      "wallets",
      "characters",
      "levelProgress",
      "vip7ExpirationSeconds",
      "skins",
      "isCrownEquiped",
      "isFbBinded"}},
    {"StartFightAnswer", [] { return KeysOf(StartFightResponseDto{}); }, {"id", "serverId", "wallet"}},
    {"EndFightAnswer",
     [] { return KeysOf(EndFightResponse{}); },
     {"exp", "isLevelUp", "level", "levelProgress", "winStreakCount", "wallet", "totalBattles", "coins"}},
    {"FightBonusAnswer",
     [] { return KeysOf(EndFightBonusResponse{}); },
     {"isFree", "isWin", "wallet", "luckyCoins"}},
    {"BuyWeaponAnswer",
     [] { return KeysOf(BuyCharacterWeaponResponse{}); },
     {"isBuy", "selectedWeaponId", "weaponsList", "wallets", "weapons"}},
    {"BuyEquipmentAnswer",
     [] { return KeysOf(BuyCharacterEquipmentResponse{}); },
     {"isBuy", "selectedId", "type", "wallets", "equipment"}},
    {"BuySoldierAnswer",
     [] { return KeysOf(BuyCharacterSoldierResponse{}); },
     {"isBuy", "selectedSoldierId", "wallets", "soldiers"}},
    {"ChangeSoldierAnswer", [] { return KeysOf(ChangeCharacterSoldierResponse{}); }, {"soldiers"}},
    {"BuySkinAnswer", [] { return KeysOf(BuySoldierSkinResponse{}); }, {"isBuy", "wallets", "skins"}},
    {"BuyLevelAnswer",
     [] { return KeysOf(BuyCharacterLevelResponse{}); },
     {"isBuy", "wallets", "selectedLevel", "maxBuyedLevel"}},
    {"VersionAnswer",
     [] { return KeysOf(VersionResponse{.actualVersions = std::vector<std::string>{}}); },
     {"actualVersions"}},
    {"SettingsAnswer",
     [] { return KeysOf(FullSettings()); },
     {"lottery", "fights", "characters", "allowMultiPlayer", "allowFaceBook", "fightEquipment"}},
    {"LeaderBoardAnswer", [] { return KeysOf(LeaderBoardResponse{}); }, {"items"}},
    {"LeaderBoard",
     [] { return KeysOf(FullLeaderBoard().items[0]); },
     {"title", "type", "positions", "leaders"}},
    {"LeaderBoardRow",
     [] { return KeysOf(LeaderBoardItemPosition{}); },
     {"place", "playerName", "value", "isCurrentPlayer", "playerLevel"}},
    {"LeaderBoardLeaders", [] { return KeysOf(LeaderBoardItemLeaders{}); }, {"gold", "silver", "bronze"}},
    {"LeaderBoardRewardAnswer",
     [] { return KeysOf(ApplyLeaderBoardResponse{}); },
     {"wallet", "isHaveLeaderBoardReward"}},
    {"QuestsAnswer",
     [] { return KeysOf(FullQuests()); },
     {"secondsLeft", "items", "wallet", "successChangeDay"}},
    {"QuestsAnswerWithoutDayChange",
     [] { return KeysOf(DailyQuestsResponse{}); },
     {"secondsLeft", "items", "wallet"}},
    {"Quest",
     [] { return KeysOf(DailyQuestsResponseItem{}); },
     {"id", "type", "reward", "value", "progress"}},
    {"RateUsAnswer", [] { return KeysOf(RateUsResponse{}); }, {"wallets"}},
    {"ShowAdAnswer", [] { return KeysOf(ShowAdSuccessResponse{}); }, {"wallets"}},
    {"PurchasePrepareAnswer", [] { return KeysOf(InApPurchasePrepareResponseDto{}); }, {}},
};

// KeyCases is defined earlier in this same source, so it is initialized before this registration
// uses it.
INSTANTIATE_TEST_SUITE_P(Records, WireRecordKeysTest, testing::ValuesIn(KeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // Gives readable names such as
                             // Records/WireRecordKeysTest.WritesExactlyTheAgreedKeysInOrder/EndFight
                             // in place of a running index, so a single case can be picked with a
                             // filter.
                             return std::string(info.param.name);
                         });

// ---- exact texts ---------------------------------------------------------------------------------

TEST(WireRecordsTest, EndFightWithoutServerIdSendsHashAsNull) {
    EndFightRequestDto request = FullEndFight();
    // Starting from the full report leaves the hash as the only difference from the sample, so the
    // null below has one possible cause.
    request.hash.reset();

    // The adjacent raw literals join into one text. Comparing it whole fixes the key order, the
    // lack of spaces and the enumerations as numbers, besides the null hash.
    EXPECT_EQ(
        RecordJson::ToText(request),
        R"({"onlineRoomName":"room-42","isWin":true,"frags":9,"damage":1350,"matchMode":3,"playerTeam":2,)"
        R"("isOnlineMatch":true,"characterId":"0123456789abcdef0123456789abcdef",)"
        R"("id":"fedcba9876543210fedcba9876543210","hash":null,"playersCount":8})");
}

TEST(WireRecordsTest, EndFightCarriesTheProofButNotTheStartTime) {
    const ordered_json written = FullEndFight();

    EXPECT_EQ(written["hash"], "a1b2c3d4e5f60718293a4b5c6d7e8f90");
    EXPECT_FALSE(written.contains("fightTime"));
    // The sample sets twelve members and eleven are written, fightTime being the one held back. A
    // new field changes this count.
    EXPECT_EQ(written.size(), 11u);

    // The start time stays local: reading the text back gives a report without it.
    const auto read = RecordJson::FromText<EndFightRequestDto>(written.dump());
    // The default value, although the sample's start time was 1700000000 seconds: it was dropped
    // on writing, so there was nothing to read.
    EXPECT_EQ(read.fightTime, RecordJson::DateTime{});
    EXPECT_EQ(read.hash, FullEndFight().hash);
}

TEST(WireRecordsTest, BodiesWithoutFieldsAreAnEmptyObject) {
    // A default nlohmann value is null, so the conversion of a record without fields has to create
    // an object explicitly for the body to be {}.
    EXPECT_EQ(RecordJson::ToText(EmptyRequestDto{}), "{}");
    EXPECT_EQ(RecordJson::ToText(InApPurchasePrepareResponseDto{}), "{}");
}

TEST(WireRecordsTest, PurchasePrepareAnswerParsesFromAnyObject) {
    // Unknown keys and their nested values are skipped, so the answer may carry content without
    // breaking the client.
    EXPECT_EQ(RecordJson::FromText<InApPurchasePrepareResponseDto>(R"({"anything": [1, {"x": null}]})"),
              InApPurchasePrepareResponseDto{});
    EXPECT_EQ(RecordJson::FromText<InApPurchasePrepareResponseDto>("{}"), InApPurchasePrepareResponseDto{});
    // The outer shape is still checked, even though no field would be read from it: an array is
    // not accepted in place of an object.
    EXPECT_THROW((void)RecordJson::FromText<InApPurchasePrepareResponseDto>("[]"), RecordFormatError);
}

TEST(WireRecordsTest, TimingBatchCarriesMethodPathAndDurationOnly) {
    // The first entry has a time and the second has none, yet both come out with the same three
    // keys. The time is for local use, as the start time of a fight report is.
    const LogTimeRequest batch{.items = {{.method = "GET",
                                          .path = "/api/quests/daily?tryChangeDay=True",
                                          .time = RecordJson::DateTime(std::chrono::seconds(5)),
                                          .duration = 87},
                                         {.method = "POST", .path = "/api/fight/end", .duration = 0}}};

    EXPECT_EQ(RecordJson::ToText(batch),
              R"({"items":[{"method":"GET","path":"/api/quests/daily?tryChangeDay=True","duration":87},)"
              R"({"method":"POST","path":"/api/fight/end","duration":0}]})");
}

TEST(WireRecordsTest, ErrorReportKeepsTheFailedBodyAsText) {
    // Both bodies are JSON themselves but travel as strings with their quotes escaped. Embedding
    // them as objects would lose the exact text, and a body that is not valid JSON could not be
    // reported at all.
    const LogRequest report{.method = "POST",
                            .uri = "/api/fight/start",
                            .requestJson = R"({"id":"a","characterId":"","equipment":[]})",
                            .errorMessage = R"({"data":null,"success":false,"error":{"code":402}})",
                            .id = "00112233445566778899aabbccddeeff"};

    const ordered_json written = report;
    EXPECT_TRUE(written["requestJson"].is_string());
    EXPECT_TRUE(written["errorMessage"].is_string());
    // Equality after the trip proves that escaping and unescaping leave the inner texts unchanged.
    EXPECT_EQ(RecordJson::FromText<LogRequest>(written.dump()), report);
}

// ---- the envelope ----------------------------------------------------------------------------------

TEST(WireRecordsTest, SuccessEnvelopeHasDataAndANullError) {
    // Success takes the payload record itself and converts it into `data`. All three keys are
    // written, so a reader sees an explicit null error rather than a missing one.
    const auto envelope = ResponseEnvelope::Success(RateUsResponse{.wallets = AllThreeWallets});

    EXPECT_EQ(RecordJson::ToText(envelope),
              R"({"data":{"wallets":[{"type":1,"value":1200},{"type":2,"value":3},{"type":3,"value":40}]},)"
              R"("success":true,"error":null})");
}

TEST(WireRecordsTest, FailureEnvelopeHasNullDataAndTheError) {
    // The arguments are the code, the text for developers and the text for the user. The two texts
    // have the same type, so swapping them would compile; the exact output below guards their
    // order.
    const auto envelope = ResponseEnvelope::Failure(402, "balance 10 < price 50", "Not enough coins");

    EXPECT_EQ(RecordJson::ToText(envelope),
              R"({"data":null,"success":false,"error":{"code":402,"developerMsg":"balance 10 < price 50",)"
              R"("userMsg":"Not enough coins"}})");

    const auto read = RecordJson::FromText<ResponseEnvelope>(RecordJson::ToText(envelope));
    EXPECT_FALSE(read.success);
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.error->code, 402);
    // A failed answer keeps a JSON null in `data`, not an empty object, so it cannot be mistaken
    // for a record whose fields are all absent.
    EXPECT_TRUE(read.data.is_null());
}

TEST(WireRecordsTest, EnvelopeDataKeepsThePayloadKeyOrder) {
    // The payload passes through the envelope's JSON value before it becomes text. If that value
    // sorted its keys, dailyRewardLevel would come before token and the texts would differ.
    const std::string text = RecordJson::ToText(ResponseEnvelope::Success(FullProfile()));

    // The payload inside the envelope is written exactly as the payload alone.
    const std::string payload = RecordJson::ToText(FullProfile());
    EXPECT_EQ(text, R"({"data":)" + payload + R"(,"success":true,"error":null})");
}

TEST(WireRecordsTest, EnvelopeDataReadsAsTheExpectedRecord) {
    const std::string text = RecordJson::ToText(ResponseEnvelope::Success(FullProfile()));

    // Reading takes two steps. The envelope is parsed with `data` left as raw JSON, and DataAs
    // converts it afterwards, so a caller can look at `success` before choosing the record type.
    const auto envelope = RecordJson::FromText<ResponseEnvelope>(text);
    EXPECT_TRUE(envelope.success);
    EXPECT_FALSE(envelope.error.has_value());
    EXPECT_EQ(envelope.DataAs<GetProfileResponseDto>(), FullProfile());
}

TEST(WireRecordsTest, EnvelopeDataMayBeAText) {
    // A payload does not have to be a record. The version stays a JSON string, so "1.1" is neither
    // parsed nor turned into the number 1.1.
    const auto envelope = RecordJson::FromText<ResponseEnvelope>(
        RecordJson::ToText(ResponseEnvelope::Success(std::string("1.1"))));

    EXPECT_EQ(envelope.DataAs<std::string>(), "1.1");
    EXPECT_EQ(RecordJson::ToText(ResponseEnvelope::Success(std::string("1.1"))),
              R"({"data":"1.1","success":true,"error":null})");
}

TEST(WireRecordsTest, EnvelopeDataOfTheWrongShapeNamesThePathUnderData) {
    // The envelope itself is well formed, so this read succeeds and the error appears only in
    // DataAs. The first wallet is valid, which forces the reported index to be 1 and not just the
    // first element.
    const auto envelope = RecordJson::FromText<ResponseEnvelope>(
        R"({"data": {"token": "t", "player": {"wallets": [{"type": 1, "value": 2}, {"type": "3"}]}},)"
        R"( "success": true, "error": null})");

    try {
        (void)envelope.DataAs<GetProfileResponseDto>();
        FAIL() << "accepted a text wallet type";
    } catch (const RecordFormatError& error) {
        // The path starts at the envelope, with `data` in front, so it can be followed in the full
        // answer text even though just the payload was being converted.
        EXPECT_EQ(error.Path(), "data.player.wallets[1].type");
    }
}

// ---- absent, null and empty ----------------------------------------------------------------------

TEST(WireRecordsTest, IteratedListsAreArraysEvenWhenEmpty) {
    // Default records, so each list here is empty. The names in the first column only label
    // failures.
    const std::vector<std::pair<const char*, std::string>> written{
        {"profile player", RecordJson::ToText(GetProfileResponseDtoPlayer{})},
        {"start fight", RecordJson::ToText(StartFightResponseDto{})},
        {"end fight", RecordJson::ToText(EndFightResponse{})},
        {"bonus", RecordJson::ToText(EndFightBonusResponse{})},
        {"weapon", RecordJson::ToText(BuyCharacterWeaponResponse{})},
        {"equipment", RecordJson::ToText(BuyCharacterEquipmentResponse{})},
        {"soldier", RecordJson::ToText(BuyCharacterSoldierResponse{})},
        {"soldier change", RecordJson::ToText(ChangeCharacterSoldierResponse{})},
        {"skin", RecordJson::ToText(BuySoldierSkinResponse{})},
        {"level", RecordJson::ToText(BuyCharacterLevelResponse{})},
        {"leaderboard", RecordJson::ToText(LeaderBoardResponse{})},
        {"leaderboard item", RecordJson::ToText(LeaderBoardItem{})},
        {"leaderboard reward", RecordJson::ToText(ApplyLeaderBoardResponse{})},
        {"quests", RecordJson::ToText(DailyQuestsResponse{})},
        {"rate us", RecordJson::ToText(RateUsResponse{})},
        {"show ad", RecordJson::ToText(ShowAdSuccessResponse{})},
        {"start fight request", RecordJson::ToText(StartFightRequestDto{})},
        {"timing batch", RecordJson::ToText(LogTimeRequest{})},
    };
    // Lists that code loops over without checking for absence. Optional lists such as characters
    // and actualVersions are left out on purpose, because for them a missing key has a meaning of
    // its own.
    const std::vector<std::string> iterated{"wallet",  "wallets",   "skins",    "items",      "positions",
                                            "weapons", "equipment", "soldiers", "weaponsList"};

    for (const auto& [what, text] : written) {
        const json object = json::parse(text);
        int arrays = 0;
        for (const auto& key : iterated) {
            if (object.contains(key)) {
                // Comparing with an empty array also rejects null, which a reader that iterates
                // directly could not handle.
                EXPECT_EQ(object[key], json::array()) << what << ": " << key << " in " << text;
                ++arrays;
            }
        }
        // Guards against an empty pass: if a list key were renamed, no name would match and the
        // loop above would check nothing.
        EXPECT_GT(arrays, 0) << what << " has none of the iterated lists: " << text;
    }
}

TEST(WireRecordsTest, AMissingIteratedListReadsAsEmpty) {
    // Ordinary reading is lenient, so the two lists that are not in this text become empty. Strict
    // reading, tested further down, refuses the same gap.
    const auto quests = RecordJson::FromText<DailyQuestsResponse>(R"({"secondsLeft": 5})");
    EXPECT_TRUE(quests.items.empty());
    EXPECT_TRUE(quests.wallet.empty());

    // Covers both ways a list can be lacking: skins is null and wallets has no key. Both read as
    // empty.
    const auto player = RecordJson::FromText<GetProfileResponseDtoPlayer>(R"({"skins": null})");
    EXPECT_TRUE(player.skins.empty());
    EXPECT_TRUE(player.wallets.empty());
}

TEST(WireRecordsTest, AbsentCharactersStayApartFromNone) {
    // The field has three outcomes that must not merge: no key reads as no value, [] reads as an
    // empty list, and a filled list reads as its entries. Writing keeps the difference, since an
    // absent value writes no key at all.
    const auto absent = RecordJson::FromText<GetProfileResponseDtoPlayer>(R"({"name": "A"})");
    EXPECT_FALSE(absent.characters.has_value());
    EXPECT_FALSE(json::parse(RecordJson::ToText(absent)).contains("characters"));

    const auto none = RecordJson::FromText<GetProfileResponseDtoPlayer>(R"({"characters": []})");
    ASSERT_TRUE(none.characters.has_value());
    EXPECT_TRUE(none.characters->empty());
    EXPECT_EQ(json::parse(RecordJson::ToText(none))["characters"], json::array());
}

TEST(WireRecordsTest, PlayerNameIsNullWhenTheServerHasNone) {
    // Null and a missing key both read as no name, so the two cannot be told apart after reading.
    const auto null = RecordJson::FromText<GetProfileResponseDtoPlayer>(R"({"name": null})");
    EXPECT_FALSE(null.name.has_value());
    const auto missing = RecordJson::FromText<GetProfileResponseDtoPlayer>("{}");
    EXPECT_FALSE(missing.name.has_value());

    // An empty text is a name the server sent; the client must not replace it with one of its own.
    const auto empty = RecordJson::FromText<GetProfileResponseDtoPlayer>(R"({"name": ""})");
    ASSERT_TRUE(empty.name.has_value());
    EXPECT_EQ(*empty.name, "");

    // Written, a missing name is an explicit null, never a missing key.
    const json written = json::parse(RecordJson::ToText(GetProfileResponseDtoPlayer{}));
    ASSERT_TRUE(written.contains("name"));
    EXPECT_TRUE(written.at("name").is_null());
}

TEST(WireRecordsTest, HashReadsNullAsNoProofAndKeepsAnEmptyText) {
    // Null and a missing key both mean no proof, while an empty text stays a value. Code that
    // tests for a proof has to ask has_value() rather than whether the text is empty.
    EXPECT_FALSE(RecordJson::FromText<EndFightRequestDto>(R"({"hash": null})").hash.has_value());
    EXPECT_FALSE(RecordJson::FromText<EndFightRequestDto>(R"({"id": "x"})").hash.has_value());
    EXPECT_EQ(RecordJson::FromText<EndFightRequestDto>(R"({"hash": ""})").hash, std::string());
}

TEST(WireRecordsTest, DayChangeFlagIsWrittenOnlyWhenSet) {
    const auto absent = RecordJson::FromText<DailyQuestsResponse>(R"({"secondsLeft": 10, "items": []})");
    EXPECT_FALSE(absent.successChangeDay.has_value());
    EXPECT_FALSE(json::parse(RecordJson::ToText(absent)).contains("successChangeDay"));

    DailyQuestsResponse notMoved = FullQuests();
    // A flag that is present and false must still be written. Testing its value instead of its
    // presence would drop the key, and the reader would take "not moved" for "not said".
    notMoved.successChangeDay = false;
    EXPECT_EQ(json::parse(RecordJson::ToText(notMoved))["successChangeDay"], false);
    EXPECT_EQ(RecordJson::FromText<DailyQuestsResponse>(RecordJson::ToText(notMoved)).successChangeDay,
              false);
}

TEST(WireRecordsTest, AbsentVersionListStaysApartFromAnEmptyOne) {
    // Two different answers: no list at all, and a list that names no version. Folding them into
    // one empty vector would erase the distinction for the caller.
    const auto absent = RecordJson::FromText<VersionResponse>("{}");
    EXPECT_FALSE(absent.actualVersions.has_value());

    const auto empty = RecordJson::FromText<VersionResponse>(R"({"actualVersions": []})");
    ASSERT_TRUE(empty.actualVersions.has_value());
    EXPECT_TRUE(empty.actualVersions->empty());

    const auto some = RecordJson::FromText<VersionResponse>(R"({"actualVersions": ["1.0.", "1.1"]})");
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces. The entries come back verbatim, including the trailing dot of "1.0.".
    EXPECT_EQ(some.actualVersions, (std::vector<std::string>{"1.0.", "1.1"}));
}

// ---- integers and enumerations -------------------------------------------------------------------

// Every number anywhere in `value` is a JSON integer.
void ExpectOnlyIntegers(const ordered_json& value, const std::string& where) {
    // Walks objects and arrays recursively and ends at the numbers; texts, booleans and nulls
    // match neither branch. `where` grows with each step, and array items use their index as the
    // key, giving paths such as profile/player/wallets/0/value.
    if (value.is_number()) {
        // True for signed and unsigned integers alike, so it is the floating-point kind that fails
        // here.
        EXPECT_TRUE(value.is_number_integer()) << where << " = " << value.dump();
    } else if (value.is_structured()) {
        for (const auto& item : value.items()) {
            ExpectOnlyIntegers(item.value(), where + "/" + item.key());
        }
    }
}

TEST(WireRecordsTest, NumbersAreWrittenAsIntegersNeverAsFloats) {
    // The records are converted to ordered_json while the vector is built, so the loop can treat
    // samples of different types alike.
    const std::vector<std::pair<const char*, ordered_json>> samples{
        {"profile", FullProfile()},
        {"import", FullImport()},
        {"end fight", FullEndFight()},
        {"start fight", FullStartFight()},
        {"settings", FullSettings()},
        {"leaderboard", FullLeaderBoard()},
        {"quests", FullQuests()},
        {"envelope", ResponseEnvelope::Failure(500, "d", "u")},
        {"limits", EndFightResponse{.exp = std::numeric_limits<int32_t>::max(),
                                    .level = std::numeric_limits<int32_t>::min(),
                                    .coins = -1}},
    };
    for (const auto& [what, value] : samples) {
        ExpectOnlyIntegers(value, what);
    }
    // Checks the written text too, not just the kind of the JSON value. This record has no text
    // fields and its wallet is empty, so a dot could come only from a number such as 2147483647.0.
    EXPECT_EQ(RecordJson::ToText(EndFightResponse{.exp = std::numeric_limits<int32_t>::max()}).find('.'),
              std::string::npos);
}

TEST(WireRecordsTest, EnumerationsTravelAsTheirNumbers) {
    // The literals are written out instead of being cast from the enumerators. A cast would follow
    // a renumbering silently, while these fail as soon as a wire value changes.
    const ordered_json end = FullEndFight();
    EXPECT_EQ(end["matchMode"], 3);
    EXPECT_EQ(end["playerTeam"], 2);
    EXPECT_EQ(end["playersCount"], 8);

    EXPECT_EQ(ordered_json(VersionRequest{.osType = OsType::Ios})["osType"], 2);
    EXPECT_EQ(ordered_json(EndFightBonusRequestDto{.luckyType = FightLuckyType::Ad})["luckyType"], 3);
    // Equipment and talents number the same things differently: a grenade is 3 as equipment, but 1
    // as a talent, as the id "10003" in the talent tests shows. The numbers cannot be passed from
    // one to the other.
    EXPECT_EQ(ordered_json(FightEquipmentDto{.type = CharacterEquipmentType::Grenade})["type"], 3);
    EXPECT_EQ(ordered_json(FullQuests().items[0])["type"], 2);
    EXPECT_EQ(ordered_json(FullLeaderBoard().items[0])["type"], 1);
}

// ---- round trips ------------------------------------------------------------------------------------

TEST(WireRecordsTest, EveryRecordSurvivesARoundTrip) {
    // A tuple, because the samples have different types. A record added here needs writing,
    // reading and operator==; nothing else has to be registered, since the check below expands
    // over whatever the tuple holds.
    const auto samples = std::make_tuple(
        FullImport(), ChangePlayerNameRequestDto{.name = "ACE_1"},
        ChangePlayerCrownRequestDto{.isCrownEquiped = true},
        AddFbLoginRequestDto{.accessToken = "at", .userId = "u", .clientToken = "ct"}, FullStartFight(),
        [] {
            // The start time is local only, so a report read back has none.
            EndFightRequestDto request = FullEndFight();
            // The field takes part in operator==, so leaving the sample's time in would make the
            // comparison fail although reading and writing work as intended.
            request.fightTime = {};
            return request;
        }(),
        EndFightRequestDto{.onlineRoomName = "no proof"},
        EndFightBonusRequestDto{
            .isFree = true, .id = "b", .luckyType = FightLuckyType::Free, .isAdShowed = true},
        SelectFractionRequestDto1{.fraction = 3}, InApPurchasePrepareRequestDto{.id = "p"},
        BuyCharacterWeaponRequest{
            .fraction = 1, .weaponId = 17, .characterId = "c", .weaponLevel = 5, .price = 900},
        BuyCharacterEquipmentRequest{
            .id = 2, .characterId = "c", .level = 3, .type = CharacterEquipmentType::Armor, .price = 70},
        BuyCharacterSoldierRequest{.id = 28, .level = 7, .characterId = "c", .price = 5},
        ChangeCharacterSoldierRequest{.id = 4, .characterId = "c", .skinId = 0},
        BuySoldierSkinRequest{.id = 5, .price = 30},
        BuyCharacterLevelRequest{.fraction = 2, .level = 4, .characterId = "c"},
        BuyCharacterTalentRequest{.talentId = "30002", .characterId = "c"},
        ClearCharacterTalentRequest{.characterId = "c"}, VersionRequest{.osType = OsType::Android},
        PickUpDailyQuestRequest{.questId = "q1"}, EmptyRequestDto{},
        LogTimeRequest{.items = {{.method = "GET", .path = "/api/auth", .duration = 12}}},
        LogRequest{.method = "GET", .uri = "/api/auth", .errorMessage = "refused", .id = "e"}, FullProfile(),
        GetProfileResponseDto{.token = "only"},
        StartFightResponseDto{.id = "a", .serverId = "00ff", .wallet = AllThreeWallets},
        EndFightResponse{.exp = 9000,
                         .isLevelUp = true,
                         .level = 7,
                         .levelProgress = 99,
                         .winStreakCount = 4,
                         .wallet = AllThreeWallets,
                         .totalBattles = 30,
                         .coins = 75},
        EndFightBonusResponse{.isFree = true, .isWin = true, .wallet = AllThreeWallets, .luckyCoins = 150},
        BuyCharacterWeaponResponse{.isBuy = true,
                                   .selectedWeaponId = 3,
                                   .weaponsList = {3},
                                   .wallets = AllThreeWallets,
                                   .weapons = {{.id = 3, .level = 1}}},
        BuyCharacterEquipmentResponse{
            .isBuy = true,
            .selectedId = 2,
            .type = CharacterEquipmentType::Grenade,
            .wallets = AllThreeWallets,
            .equipment = {{.id = 2, .level = 1, .type = CharacterEquipmentType::Grenade}}},
        BuyCharacterSoldierResponse{.isBuy = false,
                                    .selectedSoldierId = 7,
                                    .wallets = AllThreeWallets,
                                    .soldiers = {{.id = 7, .level = 2, .skinId = 1}}},
        ChangeCharacterSoldierResponse{.soldiers = {{.id = 7, .level = 2, .skinId = 3}}},
        BuySoldierSkinResponse{.isBuy = true, .wallets = AllThreeWallets, .skins = {{.id = 1}, {.id = 3}}},
        BuyCharacterLevelResponse{
            .isBuy = true, .wallets = AllThreeWallets, .selectedLevel = 2, .maxBuyedLevel = 2},
        VersionResponse{.actualVersions = std::vector<std::string>{"1.1."}}, FullSettings(),
        VersionSettingsResponse{}, FullLeaderBoard(),
        ApplyLeaderBoardResponse{.wallet = AllThreeWallets, .isHaveLeaderBoardReward = false}, FullQuests(),
        RateUsResponse{.wallets = AllThreeWallets}, ShowAdSuccessResponse{.wallets = AllThreeWallets},
        InApPurchasePrepareResponseDto{}, ResponseEnvelope::Failure(909, "version 0.9 refused", ""),
        ResponseEnvelope::Success(FullQuests()));

    // Unpacks the tuple into a parameter pack and runs the check on one element after another with
    // a comma fold. EXPECT does not stop the run, so one broken record does not hide the others.
    std::apply(
        [](const auto&... sample) {
            const auto check = [](const auto& record) {
                using Record = std::remove_cvref_t<decltype(record)>;
                // The text is also the failure message, which shows what was written when the
                // record read back is different.
                const std::string text = RecordJson::ToText(record);
                EXPECT_EQ(RecordJson::FromText<Record>(text), record) << text;
                // Through nlohmann's own conversions the record reads the same.
                EXPECT_EQ(ordered_json::parse(text).get<Record>(), record) << text;
            };
            (check(sample), ...);
        },
        samples);
}

TEST(WireRecordsTest, ANewPlayerAnswerReadsBackWithItsEmptyLists) {
    // What the backend answers for a fresh import: no characters yet, all three currencies, no skins.
    GetProfileResponseDto fresh{.token = "t", .player = GetProfileResponseDtoPlayer{}};
    fresh.player->name = "PLAYER_10000";
    fresh.player->characters = std::vector<Character>{};
    fresh.player->wallets = AllThreeWallets;

    // Plain json sorts the keys, so dump() below gives them in a different order from the one the
    // record wrote. Reading that back shows that the reader finds fields by name and not by
    // position.
    const json written = json::parse(RecordJson::ToText(fresh));
    EXPECT_EQ(written["player"]["characters"], json::array());
    EXPECT_EQ(written["player"]["skins"], json::array());
    EXPECT_EQ(written["player"]["wallets"].size(), 3u);
    EXPECT_EQ(RecordJson::FromText<GetProfileResponseDto>(written.dump()), fresh);
}

// ---- wrong types -----------------------------------------------------------------------------------

struct WrongShape {
    // Used as the test name as well, with the same limits on its characters as in KeyCase.
    const char* name;
    // Hides the record type behind a plain call, so that cases for different records fit in one
    // list. It is expected to throw RecordFormatError.
    std::function<void()> read;
    // The expected path, with dots between fields and [n] for list elements. It is empty when the
    // document as a whole is refused.
    const char* path;
};

// Makes failures print the case name. It has to be in the same namespace as WrongShape to be
// picked up.
void PrintTo(const WrongShape& shape, std::ostream* out) {
    *out << shape.name;
}

class WireRecordWrongTypeTest : public testing::TestWithParam<WrongShape> {};

// Runs the stored read and expects the path in two places: exactly in Path(), and somewhere inside
// what(), so a log line that prints just the message still points at the field.
TEST_P(WireRecordWrongTypeTest, IsRejectedNamingTheFieldPath) {
    try {
        GetParam().read();
        FAIL() << "accepted";
    } catch (const RecordFormatError& error) {
        // Other exception types are not caught here, so a bare nlohmann error escaping from the
        // reader fails the case too.
        EXPECT_EQ(error.Path(), GetParam().path) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().path), std::string::npos) << error.what();
    }
}

// Binds a record type to a text for later. The lambda keeps the pointer and not a copy of the
// characters, which is enough for the string literals below but not for the c_str() of a
// temporary.
template <class T>
std::function<void()> Reading(const char* text) {
    return [text] { (void)RecordJson::FromText<T>(text); };
}

// The type rules shown here: 1.0 is refused for an integer although it has no fraction. 4294967296
// is 2 to the 32nd, which cut down to 32 bits would quietly become 0. Null may stand for a whole
// list but not for an element of it, hence wallet[0]. Text that is not JSON, including an empty
// answer, raises the same RecordFormatError with an empty path, so a caller needs one catch for
// bad answers.
const std::vector<WrongShape> WrongShapes{
    {"DeepInProfile",
     Reading<GetProfileResponseDto>(R"({"player": {"characters": [{"weapons": [{"level": "2"}]}]}})"),
     "player.characters[0].weapons[0].level"},
    {"FloatForInteger", Reading<EndFightRequestDto>(R"({"frags": 1.0})"), "frags"},
    {"NumberForHash", Reading<EndFightRequestDto>(R"({"hash": 5})"), "hash"},
    {"TextForEnumeration", Reading<EndFightRequestDto>(R"({"matchMode": "DeathMatch"})"), "matchMode"},
    {"NumberForName", Reading<GetProfileResponseDtoPlayer>(R"({"name": 7})"), "name"},
    {"ObjectForCharacters", Reading<GetProfileResponseDtoPlayer>(R"({"characters": {}})"), "characters"},
    {"NullWallet", Reading<StartFightResponseDto>(R"({"wallet": [null]})"), "wallet[0]"},
    {"TextForDayChange", Reading<DailyQuestsResponse>(R"({"successChangeDay": "true"})"), "successChangeDay"},
    {"QuestProgressAbove32Bits", Reading<DailyQuestsResponse>(R"({"items": [{"progress": 4294967296}]})"),
     "items[0].progress"},
    {"NumberInVersions", Reading<VersionResponse>(R"({"actualVersions": ["1.1", 2]})"), "actualVersions[1]"},
    {"NumberForScoreText", Reading<LeaderBoardResponse>(R"({"items": [{"positions": [{"value": 100}]}]})"),
     "items[0].positions[0].value"},
    {"ListForLeaders", Reading<LeaderBoardResponse>(R"({"items": [{"leaders": []}]})"), "items[0].leaders"},
    {"FloatDuration", Reading<LogTimeRequest>(R"({"items": [{"method": "GET", "duration": 1.5}]})"),
     "items[0].duration"},
    {"TextForWeaponsList", Reading<ImportPlayerProfileDto>(R"({"playerWeaponsList": "0,1"})"),
     "playerWeaponsList"},
    {"TextForEquipmentQuantity", Reading<StartFightRequestDto>(R"({"equipment": [{}, {"quantity": "1"}]})"),
     "equipment[1].quantity"},
    {"NestedSettingsPrice",
     Reading<VersionSettingsResponse>(R"({"fightEquipment": {"aid": {"value": true}}})"),
     "fightEquipment.aid.value"},
    {"EnvelopeSuccessAsText", Reading<ResponseEnvelope>(R"({"data": {}, "success": "true", "error": null})"),
     "success"},
    {"EnvelopeErrorAsText", Reading<ResponseEnvelope>(R"({"data": null, "success": false, "error": "oops"})"),
     "error"},
    {"EnvelopeErrorCodeAsText", Reading<ResponseEnvelope>(R"({"success": false, "error": {"code": "404"}})"),
     "error.code"},
    {"EnvelopeIsAnArray", Reading<ResponseEnvelope>("[]"), ""},
    {"EnvelopeIsHtml", Reading<ResponseEnvelope>("<html></html>"), ""},
    {"EnvelopeIsEmpty", Reading<ResponseEnvelope>(""), ""},
};

// Registers a test for each entry, named after it. WrongShapes precedes this line and is therefore
// already initialized.
INSTANTIATE_TEST_SUITE_P(Records, WireRecordWrongTypeTest, testing::ValuesIn(WrongShapes),
                         [](const testing::TestParamInfo<WrongShape>& info) {
                             return std::string(info.param.name);
                         });

// ---- strict reading of requests ------------------------------------------------------------------

struct MissingField {
    // Doubles as the suffix of the test name, so it has to be unique among these cases.
    const char* name;
    // Deferred like the reads above, but goes through FromTextStrict, where an absent required
    // field is an error instead of a default.
    std::function<void()> read;
    const char* path;  // of the missing field
};

// Same purpose as the two overloads above: failures show the name of the case.
void PrintTo(const MissingField& missing, std::ostream* out) {
    *out << missing.name;
}

// A fixture type of its own, since a value-parameterized fixture has one parameter type and these
// cases also check the reason.
class WireRecordStrictTest : public testing::TestWithParam<MissingField> {};

TEST_P(WireRecordStrictTest, RefusesAMissingFieldNamingItsPath) {
    try {
        GetParam().read();
        FAIL() << "accepted";
    } catch (const RecordFormatError& error) {
        EXPECT_EQ(error.Path(), GetParam().path) << error.what();
        // The exact reason separates an absent field from one with a wrong type, which reports its
        // path in the same way.
        EXPECT_EQ(error.Reason(), "missing");
    }
}

// The strict counterpart of Reading. It holds the bare pointer as well, so the text has to outlive
// the returned function.
template <class T>
std::function<void()> ReadingStrictly(const char* text) {
    return [text] { (void)RecordJson::FromTextStrict<T>(text); };
}

// Strictness reaches into list elements, as equipment[1].quantity shows, where the first line
// passes with quantity 0 because zero is a value. For a required field null counts as missing, and
// an absent list is no longer taken as empty. With several gaps the first in field order is named:
// the import has just its first field, and the second is reported. The fight report has a null
// hash, yet the error names playersCount, so hash is not required.
const std::vector<MissingField> MissingFields{
    {"RateUsId", ReadingStrictly<RateUsRequestDto>("{}"), "id"},
    {"NullCharacterId",
     ReadingStrictly<StartFightRequestDto>(R"({"id": "a", "characterId": null, "equipment": []})"),
     "characterId"},
    {"EquipmentList", ReadingStrictly<StartFightRequestDto>(R"({"id": "a", "characterId": ""})"),
     "equipment"},
    {"EquipmentQuantity",
     ReadingStrictly<StartFightRequestDto>(
         R"({"id": "a", "characterId": "", "equipment": [)"
         R"({"type": 3, "price": 30, "quantity": 0}, {"type": 2, "price": 20}]})"),
     "equipment[1].quantity"},
    {"ImportSecondField", ReadingStrictly<ImportPlayerProfileDto>(R"({"isTutorialCompleted": true})"),
     "playerCharacterFraction"},
    {"TimingDuration",
     ReadingStrictly<LogTimeRequest>(R"({"items": [{"method": "GET", "path": "/api/auth"}]})"),
     "items[0].duration"},
    {"EndFightPlayersCount",
     ReadingStrictly<EndFightRequestDto>(R"({"onlineRoomName": "", "isWin": true, "frags": 1, "damage": 2,)"
                                         R"( "matchMode": 1, "playerTeam": 0, "isOnlineMatch": false,)"
                                         R"( "characterId": "c", "id": "i", "hash": null})"),
     "playersCount"},
};

// Uses its own prefix, Requests, which lets the strict cases be selected apart from the Records
// ones.
INSTANTIATE_TEST_SUITE_P(Requests, WireRecordStrictTest, testing::ValuesIn(MissingFields),
                         [](const testing::TestParamInfo<MissingField>& info) {
                             return std::string(info.param.name);
                         });

TEST(WireRecordsTest, StrictReadingAcceptsEveryRequestTheClientWrites) {
    // Writes a request and reads it strictly. This ties the two sides together: a field that the
    // writer may omit has to be optional for the strict reader, or the client's own request would
    // be refused.
    const auto accepts = [](const auto& request) {
        using Request = std::remove_cvref_t<decltype(request)>;
        const std::string text = RecordJson::ToText(request);
        EXPECT_NO_THROW((void)RecordJson::FromTextStrict<Request>(text)) << text;
    };
    accepts(FullImport());
    accepts(FullStartFight());
    accepts(FullEndFight());
    accepts(EndFightRequestDto{});  // no server id: "hash" is null
    accepts(EmptyRequestDto{});
    // Only two fields are set. The others are written with their default values, and a default
    // that is present in the text satisfies the strict reader.
    accepts(InApPurchaseSuccessRequestDto{.key = "k", .receipt = "r"});
    accepts(LogTimeRequest{.items = {{.method = "GET", .path = "/api/auth", .duration = 3}}});
    accepts(LogRequest{});
    accepts(BuyCharacterTalentRequest{.talentId = "10002", .characterId = "c"});

    // Optional parts may be left out, and a key the record does not know is ignored.
    EXPECT_NO_THROW((void)RecordJson::FromTextStrict<EndFightRequestDto>(
        R"({"onlineRoomName": "", "isWin": false, "frags": 0, "damage": 0, "matchMode": 2, "playerTeam": 1,)"
        R"( "isOnlineMatch": true, "characterId": "c", "id": "i", "playersCount": 3, "fightTime": "x"})"));
    // The day change flag is optional for strict reading too, while the two lists are given
    // explicitly because here they have to be.
    EXPECT_NO_THROW((void)RecordJson::FromTextStrict<DailyQuestsResponse>(R"({"secondsLeft": 1, "items": [],)"
                                                                          R"( "wallet": []})"));
}

TEST(WireRecordsTest, StrictReadingReportsAWrongTypeBeforeAMissingField) {
    // The text has two problems: id is a number, and characterId and equipment are absent. The
    // wrong type is the one reported, so the sender learns about a value that is there before
    // hearing about gaps.
    try {
        (void)RecordJson::FromTextStrict<StartFightRequestDto>(R"({"id": 5})");
        FAIL() << "accepted";
    } catch (const RecordFormatError& error) {
        EXPECT_EQ(error.Path(), "id");
        EXPECT_NE(error.Reason(), "missing");
    }
}

// ---- the talent id form ----------------------------------------------------------------------------

TEST(TalentIdTest, JoinsTypeAndLevelIntoDecimalText) {
    // The id is the type times 10000 plus the level: Aid is 3, so level 2 gives 3 * 10000 + 2 =
    // 30002. The extra parentheses keep the macro from splitting at the comma inside the braces.
    EXPECT_EQ((TalentId{.type = TalentType::Aid, .level = 2}).ToText(), "30002");
    EXPECT_EQ((TalentId{.type = TalentType::Grenade, .level = 3}).ToText(), "10003");
    EXPECT_EQ((TalentId{.type = TalentType::CoinMultiplier, .level = 1}).ToText(), "20001");
}

TEST(TalentIdTest, ParsesWhatItWrites) {
    for (const TalentType type : {TalentType::Grenade, TalentType::CoinMultiplier, TalentType::Aid}) {
        // Covers the range the form can hold. Four digits are left for the level, so 9999 is the
        // last that fits: a grenade talent at level 10000 would come out as 20000, running into
        // the coin multiplier's numbers.
        for (const int32_t level : {1, 2, 10, 9999}) {
            const TalentId id{.type = type, .level = level};
            // Parse returns an optional, and comparing it with a plain TalentId is false when it
            // is empty, so a refused text fails here without a separate check.
            EXPECT_EQ(TalentId::Parse(id.ToText()), id) << id.ToText();
        }
    }
}

TEST(TalentIdTest, RefusesEverythingElse) {
    // What is refused, by kind: "10000" has level 0, "9999" has no type digit and "40001" names a
    // type that does not exist. "010001" would give a valid number but is not the form ToText
    // writes, and the same holds for signs and spaces around the digits. "2147483647" fits in 32
    // bits but yields type 214748, while "99999999999" does not fit at all.
    for (const char* text : {"", "0", "10000", "9999", "40001", "-10001", "+10001", " 10001", "10001 ",
                             "010001", "1e4", "30002x", "abc", "2147483647", "99999999999", "1.0001"}) {
        // Refusal is an empty optional and not an exception, so callers have to test the result
        // before using it. The quotes in the message make leading and trailing spaces visible.
        EXPECT_FALSE(TalentId::Parse(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
