/*
 * Feeds one text through two readers of a backend answer. CheckClientEnvelope runs the dictionary
 * road first, so that road also sees inputs the envelope read refuses. A decoded envelope must
 * round-trip; a successful one is then read as every type in Payloads, while a failed one only has
 * its error formatted.
 */
#include "tests/fuzz/checks/ClientEnvelopeCheck.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/profile/Result.h"
#include "game/profile/ResultError.h"
#include "game/profile/records/WireRecords.h"
#include "tests/fuzz/checks/RecordRoundTrip.h"

namespace fuzz_checks {
namespace {

using namespace Script::Profile;

// Every payload type an endpoint of the client reads from `data`.
template <class... Payloads>
struct PayloadList {};
using Payloads =
    PayloadList<GetProfileResponseDto, Dto::StartFightResponseDto, Dto::EndFightResponse,
                Dto::EndFightBonusResponse, Dto::InApPurchasePrepareResponseDto, BuyCharacterWeaponResponse,
                BuyCharacterEquipmentResponse, BuyCharacterSoldierResponse, ChangeCharacterSoldierResponse,
                BuySoldierSkinResponse, BuyCharacterLevelResponse, VersionResponse, std::string,
                VersionSettingsResponse, LeaderBoardResponse, ApplyLeaderBoardResponse, DailyQuestsResponse,
                RateUsResponse, ShowAdSuccessResponse>;

// An envelope is tried as types its endpoint would not send, so a payload that does not decode is
// an expected result and only a decoded one is held to the round trip.
template <class T>
void CheckPayload(const ResponseEnvelope& envelope) {
    const auto payload = DecodedOrNothing([&] { return envelope.DataAs<T>(); });
    if (payload) {
        RequireRoundTrip(*payload, "a payload");
    }
}

// The PayloadList argument is an empty tag that lets Ts be deduced; the comma fold then runs
// CheckPayload for each type, left to right.
template <class... Ts>
void CheckPayloads(const ResponseEnvelope& envelope, PayloadList<Ts...>) {
    (CheckPayload<Ts>(envelope), ...);
}

// The call results' dictionary road logs what does not convert and keeps going: it never throws.
void CheckDictionaryRoad(std::string_view input) {
    // With exceptions turned off, the parse marks bad JSON as discarded, which ends this road
    // quietly.
    const nlohmann::json dictionary = nlohmann::json::parse(input, nullptr, false);
    if (dictionary.is_discarded()) {
        return;
    }
    const auto text = Result<std::string>::FromDictionary(dictionary);
    const auto number = Result<int>::FromDictionary(dictionary);
    const auto error = Result<ResultError>::FromDictionary(dictionary);
    if (error.Error.has_value()) {
        (void)error.Error->ToString();
    }
    (void)text;
    (void)number;
}

}  // namespace

void CheckClientEnvelope(std::string_view input) {
    engine::Log::SetConsoleEnabled(false);
    CheckDictionaryRoad(input);

    const auto envelope = DecodedOrNothing([&] { return RecordJson::FromText<ResponseEnvelope>(input); });
    if (!envelope) {
        return;
    }
    RequireRoundTrip(*envelope, "the envelope");
    if (envelope->success) {
        CheckPayloads(*envelope, Payloads{});
    } else if (envelope->error.has_value()) {
        // What the client logs of a failure.
        (void)ResultError(envelope->error->code, envelope->error->developerMsg, envelope->error->userMsg)
            .ToString();
    }
}

}  // namespace fuzz_checks
