#pragma once

#include <string_view>

namespace fuzz_checks {

// The client's reading of a backend answer, as the request routine reads it: the envelope, then its
// `data` as every payload type an endpoint expects; and the dictionary road of the call results
// (Result<T>::FromDictionary).
//
// What must hold: the envelope and each payload either decode or throw RecordFormatError (nothing
// else); what decodes writes a text that reads back to the same text; a failed envelope that decodes
// carries its error or is refused as the routine refuses it; the dictionary road never throws.
void CheckClientEnvelope(std::string_view input);

}  // namespace fuzz_checks
