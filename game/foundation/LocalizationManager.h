#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "game/foundation/Languages.h"

namespace Script::Utils {

// Thrown by the first lookup when the text asset "Localization" is missing, does not parse, or is not
// one JSON object; the table then stays uninitialised and the next lookup tries again.
class LocalizationLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The static text table: every visible text that is not a number or a name is looked up here by key.
// The table is read from the text asset "Localization" at the first lookup and kept for the process.
// Main thread only; written during initialisation and read-only afterwards.
class LocalizationManager {
  public:
    // A row of the table: column code ("en", "ru", ...) to text.
    using Row = std::map<std::string, std::string>;

    // The text of `key` in the device's language, else the English text, else the key itself; every
    // miss costs an error line. Throws LocalizationLoadError when the table cannot be loaded.
    static std::string Localize(const std::string& key);

    // Detects the language, loads the table and chooses the column; does nothing once initialised.
    static void Initialize();

    static bool IsInitialized() { return _isInitialized; }
    // Clearing the flag makes the next lookup initialise again (over the rows already loaded).
    static void SetIsInitialized(bool initialized) { _isInitialized = initialized; }

    // The whole table as loaded so far (keys compared ordinally).
    static const std::map<std::string, Row>& Localization() { return _localization; }
    static Script::Enums::Languages Language() { return _language; }
    static const std::string& LanguageKey() { return _languageKey; }

    // Forgets the table, the language and the flag, as at program start (tests use it).
    static void ResetForTests();

    // The steps of Initialize.
    static Script::Enums::Languages DetectLanguage();
    static void LoadLocalization();
    static std::string GetLanguageKey(Script::Enums::Languages language);
    static std::map<std::string, int> CollectLanguagesDictionary();

  private:
    static std::string_view TextOf(const std::string& key, const std::string& code);

    static inline std::map<std::string, Row> _localization;
    static inline bool _isInitialized = false;
    static inline Script::Enums::Languages _language = Script::Enums::Languages::English;
    static inline std::string _languageKey;
    static inline std::string _defaultLanguageKey;
};

}  // namespace Script::Utils
