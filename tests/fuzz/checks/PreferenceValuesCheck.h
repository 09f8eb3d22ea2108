#pragma once

#include <string_view>

namespace fuzz_checks {

// The typed reads of the preference store over rows written straight into its file, as a damaged or
// hand-edited file or another version of the game could leave them.
//
// An input is a flags byte, then rows, each: a length-prefixed key, a kind (a byte: "int", "float",
// "bool", "text", or a length-prefixed text of any bytes) and a value (a byte for its storage class:
// null, integer, real, text or blob, then eight bytes or a length-prefixed run). Missing bytes read as
// zeros. A flags byte whose low four bits are 1 first writes the device id row (kind and value as a
// row's) and the schema version (eight bytes) from the input, and reopens the store.
//
// What must hold: every row's key is there; exactly the read of the row's own kind answers, with the
// stored value, when the value is of that kind's storage class and fits the type; every other read
// answers absent (and a Get its default); a reopened store has a well-formed device id (the stored one
// when it was well-formed) or refuses a newer schema with its error.
void CheckPreferenceValues(std::string_view input);

}  // namespace fuzz_checks
