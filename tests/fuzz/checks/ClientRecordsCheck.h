#pragma once

#include <string_view>

namespace fuzz_checks {

// Every wire record read from a text on its own: the input's first line names the record ("Character",
// or "RateUsRequestDto[]" for a list of them as the mirror stores its queues), the rest is the text.
//
// What must hold: the lenient read and the strict read either decode or throw RecordFormatError; a
// strict read that decodes implies a lenient one that decodes to the same record; what decodes writes
// a text that reads back to the same text.
void CheckClientRecords(std::string_view input);

}  // namespace fuzz_checks
