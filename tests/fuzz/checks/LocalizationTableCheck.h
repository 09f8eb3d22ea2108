#pragma once

#include <string_view>

namespace fuzz_checks {

// The localization table read from its text asset (LocalizationManager), as the game reads it at the
// first lookup.
//
// What must hold: the table either loads, holding a row for every member of the document, or the
// load throws LocalizationLoadError and the table stays uninitialised, and then a second attempt ends
// the same way; a lookup in a loaded table answers the row's own text, else its English text, else
// the key.
void CheckLocalizationTable(std::string_view input);

}  // namespace fuzz_checks
