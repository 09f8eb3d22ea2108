/*
 * Tests the static LocalizationManager: it loads a JSON table on the first lookup, picks a column
 * from the device language, and falls back to English and then to the key itself. The fixture
 * registers a small table as the asset, and tests replace that table or the device language and
 * look at answers and logged errors. Since table, language and initialized flag outlive a lookup,
 * a change of asset or language takes effect only after a reset or a new load. Failed loads and
 * the mapping from languages to columns have their own parameterized suites.
 */
#include "game/foundation/LocalizationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::Application;
using engine::LogLevel;
using engine::Resources;
using engine::SystemLanguage;
using engine::testing::LogCapture;
using engine::testing::SteppedRuntime;
using Script::Enums::Languages;
using Script::Utils::LocalizationLoadError;
using Script::Utils::LocalizationManager;

// Each row covers one case: absent, empty and null Russian texts, a row with no usable text, keys
// that differ only in case, and values that are not strings. The row count of nine is checked in
// InitializeIsIdempotent, so adding a row means changing that number.
constexpr const char* SmallTable = R"({
    "greeting": {"en": "Hello", "ru": "Привет", "is": "Hola", "tr": "Merhaba"},
    "only_en": {"en": "Only English"},
    "empty_ru": {"en": "Fallback", "ru": ""},
    "null_ru": {"en": "From null", "ru": null},
    "nothing": {"en": "", "ru": ""},
    "Case": {"en": "upper"},
    "case": {"en": "lower"},
    "number": {"en": 12, "ru": 0.5},
    "flag": {"en": true, "ru": false}
})";

// Tests that set no device language count on English being the one in effect.
class LocalizationManagerTest : public ::testing::Test {
  protected:
    // The reset makes the first lookup of a test load the table registered here. Nothing is loaded
    // yet when SetUp ends, so a test can still swap the asset or language.
    void SetUp() override {
        LocalizationManager::ResetForTests();
        Resources::RegisterText("Localization", SmallTable);
    }
    void TearDown() override {
        LocalizationManager::ResetForTests();
        Resources::UnregisterText("Localization");
        // Undoes the folder change made by MissingAssetFailsTheLookup, so later tests don't
        // inherit it.
        Resources::SetAssetsRoot({});
    }

    // Builds the exact error text of a failed column lookup; code is the column tried, not the
    // name of the language.
    static std::string MissingLine(const std::string& key, const std::string& code) {
        return "[LocalizationManager] " + key + " for language " + code + " not found.";
    }

    SteppedRuntime _runtime;
    LogCapture _log;
};

TEST_F(LocalizationManagerTest, AnswersTheTextOfTheDeviceLanguageWithoutLogging) {
    Application::SetSystemLanguage(SystemLanguage::Russian);

    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Привет");
    EXPECT_TRUE(LocalizationManager::IsInitialized());
    EXPECT_EQ(LocalizationManager::Language(), Languages::Russian);
    EXPECT_EQ(LocalizationManager::LanguageKey(), "ru");
    EXPECT_TRUE(_log.Texts(LogLevel::Error).empty());
}

TEST_F(LocalizationManagerTest, ColumnsAreTheTablesOwnCodes) {
    Application::SetSystemLanguage(SystemLanguage::Spanish);
    // Spanish reads the column named "is", so the table's column names must not be treated as
    // standard language codes.
    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Hola");

    LocalizationManager::ResetForTests();
    Application::SetSystemLanguage(SystemLanguage::Turkish);
    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Merhaba");
}

TEST_F(LocalizationManagerTest, EmptyOrAbsentDeviceTextFallsBackToEnglishWithOneLine) {
    Application::SetSystemLanguage(SystemLanguage::Russian);
    struct Case {
        const char* key;
        const char* expected;
    };
    for (const Case& c :
         {Case{"empty_ru", "Fallback"}, Case{"only_en", "Only English"}, Case{"null_ru", "From null"}}) {
        SCOPED_TRACE(c.key);
        // Clearing for each key lets the check below demand exactly one line, the one for the
        // failed "ru" attempt.
        _log.Clear();
        EXPECT_EQ(LocalizationManager::Localize(c.key), c.expected);
        EXPECT_EQ(_log.Texts(LogLevel::Error), std::vector<std::string>{MissingLine(c.key, "ru")});
    }
}

TEST_F(LocalizationManagerTest, AbsentKeyAnswersTheKeyAfterTwoLinesTheSecondNamingEnglish) {
    Application::SetSystemLanguage(SystemLanguage::Russian);

    EXPECT_EQ(LocalizationManager::Localize("no_such_key"), "no_such_key");
    // One line is logged for each failed attempt, in order: first the device column, then English.
    // Only after both fail is the key returned.
    EXPECT_EQ(_log.Texts(LogLevel::Error),
              (std::vector<std::string>{MissingLine("no_such_key", "ru"), MissingLine("no_such_key", "en")}));
}

TEST_F(LocalizationManagerTest, OnAnEnglishDeviceAMissingKeyLogsTheEnglishLineTwice) {
    Application::SetSystemLanguage(SystemLanguage::English);

    EXPECT_EQ(LocalizationManager::Localize("no_such_key"), "no_such_key");
    // The English fallback is tried even when English was the first choice, so the same line
    // appears twice. Skipping the second attempt would change the log to one line.
    EXPECT_EQ(_log.Count(LogLevel::Error, MissingLine("no_such_key", "en")), 2);
    EXPECT_EQ(_log.Texts(LogLevel::Error).size(), 2u);

    _log.Clear();
    // The row exists but its English text is empty, which counts as missing, so the answer is the
    // key and not an empty string.
    EXPECT_EQ(LocalizationManager::Localize("nothing"), "nothing");
    EXPECT_EQ(_log.Count(LogLevel::Error, MissingLine("nothing", "en")), 2);
}

TEST_F(LocalizationManagerTest, KeyWithBracesIsLoggedAsWritten) {
    // The key looks like a format placeholder; if it were used as part of a format string, "{0}"
    // would be replaced or rejected instead of logged.
    EXPECT_EQ(LocalizationManager::Localize("odd {0} key"), "odd {0} key");
    EXPECT_EQ(_log.Count(LogLevel::Error, MissingLine("odd {0} key", "en")), 2);
}

TEST_F(LocalizationManagerTest, KeysCompareExactlyAndCaseSensitively) {
    EXPECT_EQ(LocalizationManager::Localize("Case"), "upper");
    EXPECT_EQ(LocalizationManager::Localize("case"), "lower");
    EXPECT_EQ(LocalizationManager::Localize("CASE"), "CASE");
    // The trailing space makes this a different key, so lookups must not trim.
    EXPECT_EQ(LocalizationManager::Localize("greeting "), "greeting ");
}

TEST_F(LocalizationManagerTest, NumbersAndBooleansAreStoredAsText) {
    EXPECT_EQ(LocalizationManager::Localize("number"), "12");
    // Booleans become "True" and "False" with a capital, not the lower-case JSON spelling.
    EXPECT_EQ(LocalizationManager::Localize("flag"), "True");

    LocalizationManager::ResetForTests();
    Application::SetSystemLanguage(SystemLanguage::Russian);
    // The fraction is written with a point and without padding, on a Russian device too.
    EXPECT_EQ(LocalizationManager::Localize("number"), "0.5");
    EXPECT_EQ(LocalizationManager::Localize("flag"), "False");
}

TEST_F(LocalizationManagerTest, TableIsLoadedOnceAndKeptWhenTheAssetChanges) {
    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Hello");
    // Replacing the registered text does not touch the table already in memory.
    Resources::RegisterText("Localization", R"({"greeting": {"en": "Changed"}})");

    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Hello");
    // The language is fixed at initialisation too.
    Application::SetSystemLanguage(SystemLanguage::Russian);
    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Hello");
}

TEST_F(LocalizationManagerTest, InitializeIsIdempotent) {
    LocalizationManager::Initialize();
    const std::size_t rows = LocalizationManager::Localization().size();
    LocalizationManager::Initialize();

    EXPECT_EQ(LocalizationManager::Localization().size(), rows);
    EXPECT_EQ(rows, 9u);
    // A second load would report each key as already contained, so the absence of that line shows
    // the second call did nothing.
    EXPECT_EQ(_log.CountContaining("already contained"), 0);
}

TEST_F(LocalizationManagerTest, RepeatedMemberNameCountsOnceWithItsLastValue) {
    // The JSON has "a" twice, and the last value wins. Such a repeat within one asset is not
    // reported, unlike a key met again by a later load.
    Resources::RegisterText("Localization",
                            R"({"a": {"en": "first"}, "b": {"en": "b"}, "a": {"en": "last"}})");

    EXPECT_EQ(LocalizationManager::Localize("a"), "last");
    EXPECT_EQ(LocalizationManager::Localization().size(), 2u);
    EXPECT_EQ(_log.CountContaining("already contained"), 0);
}

TEST_F(LocalizationManagerTest, ClearingTheFlagLoadsAgainAndReportsEveryKnownKey) {
    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Hello");
    Resources::RegisterText("Localization", R"({"greeting": {"en": "Hi again"}, "fresh": {"en": "New"}})");

    // This clears the flag but not the rows, unlike ResetForTests. The next lookup therefore loads
    // on top of the old table: "greeting" is overwritten and reported, "fresh" is added, and
    // "only_en" survives though the new asset lacks it.
    LocalizationManager::SetIsInitialized(false);
    EXPECT_FALSE(LocalizationManager::IsInitialized());

    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Hi again");
    EXPECT_EQ(LocalizationManager::Localize("fresh"), "New");
    EXPECT_EQ(LocalizationManager::Localize("only_en"), "Only English");
    // Just one line is expected, because "greeting" is the only key in both assets.
    EXPECT_EQ(_log.Texts(LogLevel::Error),
              std::vector<std::string>{"[LocalizationManager] greeting already contained."});
}

struct BrokenAsset {
    const char* name;
    const char* text;
};

// Inherits the fixture's SetUp, so the valid table is registered first and each test then replaces
// it with a broken one.
class LocalizationLoadFailureTest : public LocalizationManagerTest,
                                    public ::testing::WithParamInterface<BrokenAsset> {};

TEST_P(LocalizationLoadFailureTest, FailedLoadReachesTheCallerAndTheNextLookupTriesAgain) {
    Resources::RegisterText("Localization", GetParam().text);

    EXPECT_THROW(LocalizationManager::Localize("greeting"), LocalizationLoadError);
    EXPECT_FALSE(LocalizationManager::IsInitialized());
    // The second throw shows that a failure is not remembered as a finished load: the flag stays
    // false and the load is tried again.
    EXPECT_THROW(LocalizationManager::Localize("greeting"), LocalizationLoadError);

    // Repairing the asset is enough to recover, with no reset in between.
    Resources::RegisterText("Localization", SmallTable);
    EXPECT_EQ(LocalizationManager::Localize("greeting"), "Hello");
    EXPECT_TRUE(LocalizationManager::IsInitialized());
}

// The cases fail at different levels: text that does not parse, valid JSON whose top level is not
// an object, and an object whose row is not one.
INSTANTIATE_TEST_SUITE_P(Assets, LocalizationLoadFailureTest,
                         ::testing::Values(BrokenAsset{"NotJson", "{\"greeting\": {\"en\": "},
                                           BrokenAsset{"Empty", ""}, BrokenAsset{"TopIsArray", "[1, 2]"},
                                           BrokenAsset{"TopIsText", "\"greeting\""},
                                           BrokenAsset{"RowIsText", R"({"greeting": "Hello"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationManagerTest, MissingAssetFailsTheLookup) {
    Resources::UnregisterText("Localization");
    // Unregistering alone could still let the asset be read from the assets folder, so the root is
    // pointed at a folder that is not meant to exist.
    Resources::SetAssetsRoot(::testing::TempDir() + "/no-such-assets-folder");

    EXPECT_THROW(LocalizationManager::Localize("greeting"), LocalizationLoadError);
    EXPECT_FALSE(LocalizationManager::IsInitialized());
}

TEST_F(LocalizationManagerTest, LoadThatRunsAgainAfterAFailedOneKeepsEarlierRowsAndReportsThem) {
    // The first member is read before the second one stops the load.
    Resources::RegisterText("Localization", R"({"kept": {"en": "Old", "ru": "Старый"}, "broken": 5})");
    // The load throws at "broken", but "kept" is already stored with both its texts, because
    // nothing is rolled back.
    EXPECT_THROW(LocalizationManager::Localize("kept"), LocalizationLoadError);

    Resources::RegisterText("Localization", R"({"kept": {"en": "New"}})");
    Application::SetSystemLanguage(SystemLanguage::Russian);
    // The second asset has no Russian text for "kept", so this answer can only come from the
    // failed load. A repeated key overwrites the columns it brings and leaves the row's others in
    // place.
    EXPECT_EQ(LocalizationManager::Localize("kept"), "Старый");
    EXPECT_EQ(_log.Count(LogLevel::Error, "[LocalizationManager] kept already contained."), 1);

    Application::SetSystemLanguage(SystemLanguage::English);
    // The reset drops the leftover row and the Russian choice, so the answer comes from the
    // current asset alone.
    LocalizationManager::ResetForTests();
    EXPECT_EQ(LocalizationManager::Localize("kept"), "New");
}

// Language member and column are separate expectations because several members share a column:
// Greek stays Greek but reads "en".
struct DetectionCase {
    SystemLanguage system;
    Languages language;
    const char* code;
};

class LanguageDetectionTest : public LocalizationManagerTest,
                              public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(LanguageDetectionTest, DeviceLanguageChoosesMemberAndColumn) {
    Application::SetSystemLanguage(GetParam().system);

    // Detection works before anything is initialized; Initialize must then store the same result.
    EXPECT_EQ(LocalizationManager::DetectLanguage(), GetParam().language);
    LocalizationManager::Initialize();
    EXPECT_EQ(LocalizationManager::Language(), GetParam().language);
    EXPECT_EQ(LocalizationManager::LanguageKey(), GetParam().code);
}

// The codes have to match the column names in the table, such as "ve" for Hungarian and "nd" for
// Dutch, or lookups would fall back to English. Device languages without a member of their own,
// such as Ukrainian, and Unknown become English.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageDetectionTest,
    ::testing::Values(DetectionCase{SystemLanguage::Russian, Languages::Russian, "ru"},
                      DetectionCase{SystemLanguage::Spanish, Languages::Spanish, "is"},
                      DetectionCase{SystemLanguage::German, Languages::German, "de"},
                      DetectionCase{SystemLanguage::Hungarian, Languages::Hungarian, "ve"},
                      DetectionCase{SystemLanguage::French, Languages::French, "fr"},
                      DetectionCase{SystemLanguage::Italian, Languages::Italian, "it"},
                      DetectionCase{SystemLanguage::Swedish, Languages::Swedish, "sh"},
                      DetectionCase{SystemLanguage::Czech, Languages::Czech, "cz"},
                      DetectionCase{SystemLanguage::Polish, Languages::Polish, "pl"},
                      DetectionCase{SystemLanguage::English, Languages::English, "en"},
                      DetectionCase{SystemLanguage::Portuguese, Languages::Portuguese, "pt"},
                      DetectionCase{SystemLanguage::Latvian, Languages::Latvian, "lt"},
                      DetectionCase{SystemLanguage::Dutch, Languages::Dutch, "nd"},
                      DetectionCase{SystemLanguage::Greek, Languages::Greek, "en"},
                      DetectionCase{SystemLanguage::Bulgarian, Languages::Bulgarian, "bo"},
                      DetectionCase{SystemLanguage::Hebrew, Languages::Hebrew, "en"},
                      DetectionCase{SystemLanguage::Turkish, Languages::Turkish, "tr"},
                      DetectionCase{SystemLanguage::Ukrainian, Languages::English, "en"},
                      DetectionCase{SystemLanguage::Arabic, Languages::English, "en"},
                      DetectionCase{SystemLanguage::SerboCroatian, Languages::English, "en"},
                      DetectionCase{SystemLanguage::Chinese, Languages::English, "en"},
                      DetectionCase{SystemLanguage::ChineseSimplified, Languages::English, "en"},
                      DetectionCase{SystemLanguage::Unknown, Languages::English, "en"}));

// Goes through the numeric values, so renumbering the enum breaks this test. Numbered variants
// share a column (6 and 7 both give "sh"), and values outside the enum, 99 and -1, give "en".
TEST(LanguagesTest, EveryMemberSelectsItsColumn) {
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "ru"},  {1, "is"},  {2, "de"},  {3, "ve"},  {4, "fr"},  {5, "it"},  {6, "sh"},
        {7, "sh"},  {8, "cz"},  {9, "pl"},  {10, "mk"}, {11, "en"}, {12, "pt"}, {13, "lt"},
        {14, "nd"}, {15, "nd"}, {16, "en"}, {17, "bo"}, {18, "hr"}, {19, "hr"}, {20, "sr"},
        {21, "sr"}, {38, "en"}, {39, "tr"}, {40, "en"}, {99, "en"}, {-1, "en"}};
    for (const auto& [value, code] : expected) {
        EXPECT_EQ(LocalizationManager::GetLanguageKey(static_cast<Languages>(value)), code) << value;
    }
    // The sixteen values from 22 to 37 are the Arab members, and all of them read the English
    // column.
    for (int arab = 22; arab <= 37; ++arab) {
        EXPECT_EQ(LocalizationManager::GetLanguageKey(static_cast<Languages>(arab)), "en") << arab;
    }
}

TEST(LanguagesTest, DictionaryNamesEveryMemberWithItsValue) {
    const std::map<std::string, int> members = LocalizationManager::CollectLanguagesDictionary();

    // Must stop the test on a wrong count, since the coverage argument below depends on there
    // being exactly 40 names.
    ASSERT_EQ(members.size(), 40u);
    EXPECT_EQ(members.at("Russian"), 0);
    EXPECT_EQ(members.at("Swedish1"), 7);
    EXPECT_EQ(members.at("Macedonian"), 10);
    EXPECT_EQ(members.at("English"), 11);
    EXPECT_EQ(members.at("Dutch1"), 15);
    EXPECT_EQ(members.at("Serbian1"), 21);
    EXPECT_EQ(members.at("Arab"), 22);
    EXPECT_EQ(members.at("Arab1"), 23);
    EXPECT_EQ(members.at("Arab15"), 37);
    EXPECT_EQ(members.at("Hebrew"), 38);
    EXPECT_EQ(members.at("Turkish"), 39);
    // Values are distinct and cover 0..39.
    std::vector<bool> seen(40, false);
    for (const auto& [name, value] : members) {
        // The range checks are assertions because value indexes seen next. Forty values, all
        // within 0 to 39 and none repeated, leave no number unused.
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 40);
        EXPECT_FALSE(seen[value]) << name;
        seen[value] = true;
    }
}

}  // namespace
