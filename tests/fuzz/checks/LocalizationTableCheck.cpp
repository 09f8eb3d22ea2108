/*
 * Loads one text as the localization table and compares the result with a separate parse of the
 * same text. The manager's state is static, so CheckLocalizationTable resets it before registering
 * the input as the asset and calling Loads. A refused text is tried once more; a loaded one has
 * its rows matched against the document and every key looked up.
 */
#include "tests/fuzz/checks/LocalizationTableCheck.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/foundation/LocalizationManager.h"
#include "tests/fuzz/checks/FuzzCheck.h"

namespace fuzz_checks {
namespace {

using Script::Utils::LocalizationLoadError;
using Script::Utils::LocalizationManager;

// Whether the table loads; Violation when it fails any other way than with its own error.
bool Loads() {
    // Only LocalizationLoadError counts as a refusal; an exception of another type passes through
    // to the caller.
    try {
        LocalizationManager::Initialize();
    } catch (const LocalizationLoadError&) {
        Require(!LocalizationManager::IsInitialized(), "a failed load left the table initialised");
        return false;
    }
    Require(LocalizationManager::IsInitialized(), "a load that did not throw left the table uninitialised");
    return true;
}

}  // namespace

void CheckLocalizationTable(std::string_view input) {
    engine::Log::SetConsoleEnabled(false);
    // Fixes the language that the expected texts below are worked out for, the "ru" column.
    engine::Application::SetSystemLanguage(engine::SystemLanguage::Russian);
    LocalizationManager::ResetForTests();
    engine::Resources::RegisterText("Localization", std::string(input));

    const bool loaded = Loads();
    if (!loaded) {
        Require(!Loads(), "a second load of the same text succeeded where the first failed");
        return;
    }

    const auto document = nlohmann::ordered_json::parse(input, nullptr, false);
    Require(document.is_object(), "a text that is not one JSON object loaded");
    const auto& table = LocalizationManager::Localization();
    // The size check catches members the table dropped; the lookup in the loop catches rows it
    // made up.
    Require(table.size() == document.size(), "the table's rows are not the document's members");
    for (const auto& [key, row] : table) {
        Require(document.contains(key), "a row the document does not have: " + key);
        const std::string text = LocalizationManager::Localize(key);
        const auto own = row.find("ru");
        const auto english = row.find("en");
        // An empty text counts as missing: a row with "ru" empty and "en" set to "Play" must
        // answer "Play", and a row with neither must answer its key.
        const std::string expected = own != row.end() && !own->second.empty()           ? own->second
                                     : english != row.end() && !english->second.empty() ? english->second
                                                                                        : key;
        Require(text == expected, "the lookup of " + key + " answered " + text + ", not " + expected);
    }
}

}  // namespace fuzz_checks
