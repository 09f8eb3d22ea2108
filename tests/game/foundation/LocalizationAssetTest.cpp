/*
 * Checks the real localization asset against the keys the game looks up. The first test parses the
 * JSON directly to check its shape, and the others go through LocalizationManager to check what a
 * player would read. The manager keeps its table and language in static state, so it is reset
 * around each test and before each change of language.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/foundation/LocalizationManager.h"

namespace {

using engine::Application;
using engine::LogLevel;
using engine::Resources;
using engine::SystemLanguage;
using Script::Utils::LocalizationManager;

// Every key the game looks up, by the screen or system that shows it.
constexpr const char* GameKeys[] = {
    // match-mode names and descriptions
    "rnd_desc", "1_1_desc", "3_3_desc", "8_8_desc", "deathmath_desc", "capture_flag_desc", "random_battle",
    "deathmatch", "capture_flag",
    // time unit symbols
    "day_symbol", "hour_symbol", "minute_symbol", "second_symbol",
    // loader
    "connection_error", "version_outdated", "finding_player", "connection_to_room",
    // pause menu, result window, tutorial
    "resume", "exit", "win", "lose", "hit_all_targets",
    // daily quest tasks
    "deal_damage", "defeat_enemies", "fight_battles", "none",
    // navigation buttons
    "return", "talents", "character", "equip", "battle_btn", "leaderboards", "quests", "shop",
    // main menu
    "unactive", "active", "hidden", "binded", "not_binded",
    // battle menu and battle statistics
    "choose_battle_mode", "combat_result", "frags", "damage", "coins", "try_multiply_reward",
    // talents, quests, leaderboard
    "points", "reset", "receive", "quest_ended_today", "quest_refresh_timer", "contracts", "last_winners",
    "nickname", "level_short",
    // nickname, fraction selection, shop
    "enter_nickname", "make_change", "nickname_taken", "not_enough_money", "name_too_long", "choose_fraction",
    "buy", "days", "vip_bonuses_list",
    // windows
    "level_up", "continue", "having_fun", "please_rate_us", "rate", "received", "daily_prize_received",
    "days_in_game_row", "reward_for_win_in_top", "quest_reward_received",
    // equipment screen and first-version lists
    "health", "radius", "healing", "protection", "distance", "ammunition", "firerate", "select", "upgrade",
    "unmount", "choose_weapon", "choose_character"};

class LocalizationAssetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The asset shipped with the build, not a registered stand-in.
        Resources::UnregisterText("Localization");
        Resources::SetAssetsRoot({});
        // The manager keeps a table once it is loaded, so one left from earlier would hide the
        // shipped asset.
        LocalizationManager::ResetForTests();
    }
    void TearDown() override { LocalizationManager::ResetForTests(); }

    engine::testing::SteppedRuntime _runtime;
};

TEST_F(LocalizationAssetTest, ParsesAndEveryRowHasEnglishAndRussian) {
    const std::optional<std::string> text = Resources::LoadText("Localization");
    // The assertion has to stop the test here, because the optional is dereferenced next.
    ASSERT_TRUE(text.has_value()) << "assets folder: " << Resources::AssetsRoot();

    const nlohmann::json table = nlohmann::json::parse(*text);
    ASSERT_TRUE(table.is_object());
    // This is only a lower bound: the asset may hold more rows than the listed keys, and which
    // keys exist is checked in the next test.
    EXPECT_GE(table.size(), std::size(GameKeys));
    for (const auto& [key, row] : table.items()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(row.is_object());
        for (const char* code : {"en", "ru"}) {
            // These assertions must come before the reads: indexing a const JSON object with an
            // absent key is undefined, and get<std::string> throws on another type.
            ASSERT_TRUE(row.contains(code)) << code;
            ASSERT_TRUE(row[code].is_string()) << code;
            EXPECT_FALSE(row[code].get<std::string>().empty()) << code;
        }
    }
}

TEST_F(LocalizationAssetTest, EveryGameKeyResolvesInBothLanguagesWithoutAMiss) {
    for (const SystemLanguage language : {SystemLanguage::English, SystemLanguage::Russian}) {
        // The language is fixed when the table loads, so without this reset the Russian pass would
        // read the English column again.
        LocalizationManager::ResetForTests();
        Application::SetSystemLanguage(language);
        // A new capture for each language keeps the error check below limited to that pass.
        engine::testing::LogCapture log;
        for (const char* key : GameKeys) {
            // A non-empty answer is not enough, since a missing key is answered with the key
            // itself. The row count catches an absent key, and the empty error log catches a
            // Russian text that fell back to English.
            EXPECT_FALSE(LocalizationManager::Localize(key).empty()) << key;
            EXPECT_EQ(LocalizationManager::Localization().count(key), 1u) << key;
        }
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }
}

TEST_F(LocalizationAssetTest, RussianDeviceReadsTheRussianColumn) {
    Application::SetSystemLanguage(SystemLanguage::Russian);
    EXPECT_EQ(LocalizationManager::Localize("minute_symbol"), "м");
    EXPECT_EQ(LocalizationManager::Localize("buy"), "Купить");

    LocalizationManager::ResetForTests();
    // Greek has no column of its own and reads the English one, hence "Buy".
    Application::SetSystemLanguage(SystemLanguage::Greek);
    EXPECT_EQ(LocalizationManager::Localize("buy"), "Buy");
}

}  // namespace
