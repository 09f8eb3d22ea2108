/*
 * Checks one wire record type per input, chosen by name at run time. CheckClientRecords splits the
 * input at its first newline, looks the first line up in Entries and hands the rest to that row's
 * CheckRecord instance, which compares the lenient read with the strict one and then tests the
 * round trip. Entries is a constant table, and a record type is reached only if it has a row
 * there.
 */
#include "tests/fuzz/checks/ClientRecordsCheck.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/profile/records/WireRecords.h"
#include "tests/fuzz/checks/RecordRoundTrip.h"

namespace fuzz_checks {
namespace {

using namespace Script::Profile;

// Both reads run on the same text before anything is compared. A text that decodes leniently and
// fails strictly is accepted; the reverse breaks the property. When neither read decodes the text,
// there is nothing left to compare and the check passes.
template <class T>
void CheckRecord(std::string_view text) {
    const auto lenient = DecodedOrNothing([&] { return RecordJson::FromText<T>(text); });
    const auto strict = DecodedOrNothing([&] { return RecordJson::FromTextStrict<T>(text); });
    if (strict) {
        Require(lenient.has_value(), "a text the strict read takes and the lenient one refuses");
        // Dereferencing lenient relies on the Require above having thrown when it is empty, so the
        // two must keep this order. The records are compared by the text they write, so the types
        // need no equality operator.
        Require(RecordJson::ToText(*strict) == RecordJson::ToText(*lenient),
                "the strict and the lenient read decode one text differently");
    }
    // This stands outside the strict branch so that texts only the lenient read takes are
    // round-tripped too.
    if (lenient) {
        RequireRoundTrip(*lenient, "a record");
    }
}

// Pairs the name an input gives with the check for that type. The plain function pointer lets
// CheckRecord instances of different types share one array. Names are matched as text, so after a
// rename the kept inputs that use the old name match no row and pass without being checked.
struct Entry {
    std::string_view name;
    void (*check)(std::string_view text);
};

// The requests and answers of every endpoint, the records nested in them, and the queues the mirror
// keeps in the preferences ("[]" after a name: a list of them).
constexpr Entry Entries[] = {
    {"AddFbLoginRequestDto", &CheckRecord<Dto::AddFbLoginRequestDto>},
    {"ApplyLeaderBoardResponse", &CheckRecord<ApplyLeaderBoardResponse>},
    {"BuyCharacterEquipmentRequest", &CheckRecord<BuyCharacterEquipmentRequest>},
    {"BuyCharacterEquipmentResponse", &CheckRecord<BuyCharacterEquipmentResponse>},
    {"BuyCharacterLevelRequest", &CheckRecord<BuyCharacterLevelRequest>},
    {"BuyCharacterLevelResponse", &CheckRecord<BuyCharacterLevelResponse>},
    {"BuyCharacterSoldierRequest", &CheckRecord<BuyCharacterSoldierRequest>},
    {"BuyCharacterSoldierResponse", &CheckRecord<BuyCharacterSoldierResponse>},
    {"BuyCharacterTalentRequest", &CheckRecord<BuyCharacterTalentRequest>},
    {"BuyCharacterWeaponRequest", &CheckRecord<BuyCharacterWeaponRequest>},
    {"BuyCharacterWeaponResponse", &CheckRecord<BuyCharacterWeaponResponse>},
    {"BuySoldierSkinRequest", &CheckRecord<BuySoldierSkinRequest>},
    {"BuySoldierSkinResponse", &CheckRecord<BuySoldierSkinResponse>},
    {"ChangeCharacterSoldierRequest", &CheckRecord<ChangeCharacterSoldierRequest>},
    {"ChangeCharacterSoldierResponse", &CheckRecord<ChangeCharacterSoldierResponse>},
    {"ChangePlayerCrownRequestDto", &CheckRecord<ChangePlayerCrownRequestDto>},
    {"ChangePlayerNameRequestDto", &CheckRecord<ChangePlayerNameRequestDto>},
    {"Character", &CheckRecord<Character>},
    {"CharacterEquipmentDto", &CheckRecord<CharacterEquipmentDto>},
    {"CharacterSoldierDto", &CheckRecord<CharacterSoldierDto>},
    {"CharacterWeaponDto", &CheckRecord<CharacterWeaponDto>},
    {"CharactersSettings", &CheckRecord<CharactersSettings>},
    {"ClearCharacterTalentRequest", &CheckRecord<ClearCharacterTalentRequest>},
    {"DailyQuestsResponse", &CheckRecord<DailyQuestsResponse>},
    {"EmptyRequestDto", &CheckRecord<EmptyRequestDto>},
    {"EndFightBonusRequestDto", &CheckRecord<Dto::EndFightBonusRequestDto>},
    {"EndFightBonusResponse", &CheckRecord<Dto::EndFightBonusResponse>},
    {"EndFightRequestDto", &CheckRecord<Dto::EndFightRequestDto>},
    {"EndFightResponse", &CheckRecord<Dto::EndFightResponse>},
    {"EquipmentSettingsDto", &CheckRecord<EquipmentSettingsDto>},
    {"ErrorDto", &CheckRecord<ErrorDto>},
    {"FightSettings", &CheckRecord<FightSettings>},
    {"GetProfileResponseDto", &CheckRecord<GetProfileResponseDto>},
    {"ImportPlayerProfileDto", &CheckRecord<Dto::ImportPlayerProfileDto>},
    {"InApPurchasePrepareRequestDto", &CheckRecord<Dto::InApPurchasePrepareRequestDto>},
    {"InApPurchasePrepareResponseDto", &CheckRecord<Dto::InApPurchasePrepareResponseDto>},
    {"InApPurchaseSuccessRequestDto", &CheckRecord<Dto::InApPurchaseSuccessRequestDto>},
    {"InboxMessageDto", &CheckRecord<Script::Utils::InboxMessageDto>},
    {"LeaderBoardResponse", &CheckRecord<LeaderBoardResponse>},
    {"LogRequest", &CheckRecord<LogRequest>},
    {"LogTimeRequest", &CheckRecord<LogTimeRequest>},
    {"LotterySettings", &CheckRecord<LotterySettings>},
    {"PickUpDailyQuestRequest", &CheckRecord<PickUpDailyQuestRequest>},
    {"PlayerWalletDto", &CheckRecord<Dto::PlayerWalletDto>},
    {"RateUsRequestDto", &CheckRecord<Dto::RateUsRequestDto>},
    {"RateUsResponse", &CheckRecord<RateUsResponse>},
    {"ResponseEnvelope", &CheckRecord<ResponseEnvelope>},
    {"SelectFractionRequestDto1", &CheckRecord<Dto::SelectFractionRequestDto1>},
    {"ShowAdSuccessRequestDto", &CheckRecord<Dto::ShowAdSuccessRequestDto>},
    {"ShowAdSuccessResponse", &CheckRecord<ShowAdSuccessResponse>},
    {"SoldierSkinDto", &CheckRecord<SoldierSkinDto>},
    {"StartFightRequestDto", &CheckRecord<Dto::StartFightRequestDto>},
    {"StartFightResponseDto", &CheckRecord<Dto::StartFightResponseDto>},
    {"Talents", &CheckRecord<Talents>},
    {"VersionRequest", &CheckRecord<VersionRequest>},
    {"VersionResponse", &CheckRecord<VersionResponse>},
    {"VersionSettingsResponse", &CheckRecord<VersionSettingsResponse>},
    {"InApPurchaseSuccessRequestDto[]", &CheckRecord<std::vector<Dto::InApPurchaseSuccessRequestDto>>},
    {"RateUsRequestDto[]", &CheckRecord<std::vector<Dto::RateUsRequestDto>>},
    {"ShowAdSuccessRequestDto[]", &CheckRecord<std::vector<Dto::ShowAdSuccessRequestDto>>},
};

}  // namespace

// For an input of "Character", a newline and "{}", lineEnd is 9, the name is the first nine bytes
// and the text starts at byte 10.
void CheckClientRecords(std::string_view input) {
    engine::Log::SetConsoleEnabled(false);
    const auto lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos) {
        return;
    }
    // The name keeps everything before the newline, so a trailing space or carriage return makes
    // it match no row.
    const std::string_view name = input.substr(0, lineEnd);
    for (const Entry& entry : Entries) {
        if (entry.name == name) {
            // When the newline is the last byte the text is empty, and it still goes to both
            // reads.
            entry.check(input.substr(lineEnd + 1));
            return;
        }
    }
}

}  // namespace fuzz_checks
