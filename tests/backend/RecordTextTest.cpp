// The answers are written by RecordText; the client reads them with RecordJson. Both must agree on the
// text of every answer record, to the byte.

#include <gtest/gtest.h>

#include "backend/RecordText.h"
#include "backend/http/Envelope.h"
#include "game/profile/records/WireRecords.h"

namespace backend_tests {
namespace {

using backend::RecordText;
using namespace Script::Profile;
using namespace Script::Profile::Dto;

// Checks that two separate writers turn the same answer record into the same text, and that the
// success envelope built around such text reads back to the same payload. The helper here writes
// one value both ways and compares the strings, so a difference in key order, spacing, escaping or
// the handling of unset members fails. The tests feed it filled, partly filled and
// default-constructed records. No expected text is spelled out, so a change made alike in both
// writers passes.
template <class T>
void ExpectSameText(const T& value) {
    EXPECT_EQ(RecordText::Write(value), RecordJson::ToText(value));
}

// A character with its nested lists filled, to stand beside a default-constructed one.
// Neighbouring numbers such as level 3 and maxBuyedLevel 4 differ, so one writer swapping them
// would show.
Character SampleCharacter() {
    Character character;
    character.fraction = 2;
    character.level = 3;
    character.maxBuyedLevel = 4;
    character.id = "0123456789abcdef0123456789abcdef";
    character.selectedWeapon = 7;
    character.weaponsList = std::vector<int32_t>{7, 14};
    character.talents = Talents{2, 3, 4};
    character.isSelected = true;
    character.weapons = std::vector<CharacterWeaponDto>{{7, 2}, {14, 1}};
    character.equipment = std::vector<CharacterEquipmentDto>{{1, 1, CharacterEquipmentType::Armor}};
    character.soldiers = std::vector<CharacterSoldierDto>{{3, 1, 0}};
    character.selectedSoldierId = 3;
    return character;
}

TEST(RecordTextTest, EveryAnswerRecordIsWrittenAsTheRecordsOwnWriterWritesIt) {
    GetProfileResponseDtoPlayer player;
    // Holds what JSON text must escape, namely a quote, a backslash, a newline, a tab and a
    // control character, and also UTF-8 letters, where writers may choose between raw bytes and
    // escapes.
    player.name = std::string("Quote\" back\\slash \n\t\x01 ünïcode");
    player.wallets = {{CurrencyType::Silver, 1000}, {CurrencyType::Talent, 0}, {CurrencyType::HardGold, -1}};
    // One filled and one default character in the same list, so set and unset members are compared
    // side by side.
    player.characters = std::vector<Character>{SampleCharacter(), Character{}};
    player.skins = {{1}, {5}};
    // The largest int32 value, to check that neither writer narrows or reformats it.
    player.vip7ExpirationSeconds = 2147483647;
    GetProfileResponseDto profile{"token", true, 3, player, false};
    ExpectSameText(profile);
    ExpectSameText(GetProfileResponseDto{});
    // Keeps the name at its default but assigns an empty character list, so the text of an empty
    // list is compared too.
    GetProfileResponseDtoPlayer nameless;
    nameless.characters = std::vector<Character>{};
    ExpectSameText(nameless);

    ExpectSameText(StartFightResponseDto{"id", "server", {{CurrencyType::Silver, 5}}});
    // The last number is negative, so the sign is covered outside the wallets as well.
    ExpectSameText(EndFightResponse{100, true, 2, 50, 3, {{CurrencyType::Silver, 1}}, 10, -20});
    ExpectSameText(EndFightBonusResponse{true, false, {}, 0});
    ExpectSameText(BuyCharacterWeaponResponse{true, 3, {3, 4}, {{CurrencyType::Silver, 1}}, {{3, 1}}});
    ExpectSameText(BuyCharacterEquipmentResponse{
        false, 2, CharacterEquipmentType::Aid, {}, {{2, 1, CharacterEquipmentType::Aid}}});
    ExpectSameText(BuyCharacterSoldierResponse{true, 5, {}, {{5, 1, 2}}});
    ExpectSameText(ChangeCharacterSoldierResponse{{{1, 1, 0}}});
    ExpectSameText(BuySoldierSkinResponse{true, {}, {{1}}});
    ExpectSameText(BuyCharacterLevelResponse{true, {}, 1, 2});
    ExpectSameText(VersionResponse{});
    ExpectSameText(VersionResponse{std::vector<std::string>{"1.0.", "1.1."}});
    ExpectSameText(VersionSettingsResponse{});
    VersionSettingsResponse settings;
    // One lottery entry has a price and the other has none, so both writers must treat a missing
    // price alike.
    settings.lottery = std::vector<LotterySettings>{
        {FightLuckyType::Pay, true, false, PlayerWalletDto{CurrencyType::Silver, 50}},
        {FightLuckyType::Free, true, false, std::nullopt}};
    settings.fights = std::vector<FightSettings>{{Script::Enums::PlayersCount::DeathMatch, true}};
    // Set and unset prices alternate here, and the next record has its single price in the middle.
    // That tests the separators around unset members at the start, in the middle and at the end.
    settings.characters = CharactersSettings{PlayerWalletDto{}, std::nullopt,
                                             PlayerWalletDto{CurrencyType::Silver, 9}, std::nullopt};
    settings.fightEquipment = EquipmentSettingsDto{std::nullopt, PlayerWalletDto{}, std::nullopt};
    ExpectSameText(settings);
    LeaderBoardResponse boards;
    // The second board is a default one, so empty texts and lists are also written inside a list.
    boards.items = {LeaderBoardItem{"frags",
                                    LeaderBoardItemType::TotalFrags,
                                    {{1, "A", "10", true, "3"}},
                                    LeaderBoardItemLeaders{"A", "", ""}},
                    LeaderBoardItem{}};
    ExpectSameText(boards);
    ExpectSameText(ApplyLeaderBoardResponse{{{CurrencyType::HardGold, 300}}, false});
    // The last member is unset here and true in the next record, so both of its forms are
    // compared.
    ExpectSameText(DailyQuestsResponse{3600, {{"q", DailyQuestType::Frag, 300, 15, 2}}, {}, std::nullopt});
    ExpectSameText(DailyQuestsResponse{0, {}, {}, true});
    ExpectSameText(RateUsResponse{{{CurrencyType::Silver, 500}}});
    ExpectSameText(ShowAdSuccessResponse{});
    ExpectSameText(InApPurchasePrepareResponseDto{});
    // A payload may also be a bare string or a bool, so the writers have to agree outside of
    // records too.
    ExpectSameText(std::string("1.1"));
    ExpectSameText(true);
}

TEST(RecordTextTest, TheSuccessEnvelopeIsTheRecordsOwn) {
    const EndFightResponse payload{100, true, 2, 50, 3, {{CurrencyType::Silver, 1}}, 10, 20};
    // This envelope receives the payload as text that is already written, while the record's own
    // envelope takes the payload itself. Equal output means that the text is inserted unchanged,
    // without being quoted or escaped again.
    const std::string written = backend::http::Envelope::Success(RecordText::Write(payload));
    EXPECT_EQ(written, RecordJson::ToText(ResponseEnvelope::Success(payload)));
    const auto read = RecordJson::FromText<ResponseEnvelope>(written);
    EXPECT_TRUE(read.success);
    // Reading the payload back as its own type checks that the values survive, which equal texts
    // alone would not show.
    EXPECT_EQ(read.DataAs<EndFightResponse>(), payload);
}

}  // namespace
}  // namespace backend_tests
