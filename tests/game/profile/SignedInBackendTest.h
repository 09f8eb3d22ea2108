#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend/rules/StandInSigner.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/profile/ProfileProvider.h"
#include "game/profile/records/Hasher.h"
#include "game/services/InApProducts.h"
#include "tests/game/profile/BackendDatabase.h"
#include "tests/game/profile/BackendTestFixture.h"
#include "tests/support/BackendProcess.h"

namespace backend_testing {

// One player's profile as field -> value text, so that a difference prints as the field it is in.
using ProfileState = std::map<std::string, std::string>;

// An operation without an answer, as one that answers true once it ended.
inline engine::Task<bool> Ended(engine::Task<> operation) {
    co_await operation;
    co_return true;
}

// One step of a player's session in the hangar, for RunSteps.
struct Step {
    const char* name;
    std::function<engine::Task<bool>()> run;
    bool answer;
    // How the server's balances move: soft currency, talent points, hard currency.
    std::vector<int32_t> change;
    // A look at the server's row the operation is about, and what it must show after it ($profile and
    // $character as in Query).
    const char* query;
    const char* expected;
    // The answer carries the balances, so the mirror's last changes become the step's.
    bool wallet = true;
};

// A player signed in on this device against the real game-backend, driven through ProfileProvider: an
// imported offline profile (level 5, the most soft currency and talent points an import keeps) with a
// German character. Gives the two views of the profile that must agree after every operation: the
// client's mirror (ProjectPrefsV2) and the server's rows.
class SignedInBackendTest : public BackendTest {
  protected:
    // What the import grants that a new player would not have.
    static constexpr int32_t ImportedExperience = 5000;  // level 5
    static constexpr int32_t ImportedSoft = 50000;
    static constexpr int32_t ImportedTalentPoints = 20;

    SignedInBackendTest() : _backend(FixedPort()) { _backend.Start(); }

    // A server that comes back where the client looks for it after a stop.
    static test_support::BackendProcess::Options FixedPort() {
        test_support::BackendProcess::Options options;
        options.port = test_support::FaultServer::UnusedPort();
        return options;
    }

    void SetUp() override {
        BackendTest::SetUp();
        Script::Profile::BackendSettings::SetApiKey(_backend.ApiKey());
        // No timing batches: only the profile's own requests reach the server.
        Script::Profile::BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
        SignInNewPlayer();
    }

    std::string BaseAddress() override { return _backend.BaseUrl(); }

    static Script::Profile::ProfileProvider& Provider() {
        return Script::Profile::ProfileProvider::Instance();
    }

    static Script::Profile::Dto::ImportPlayerProfileDto OfflineProfile(const std::string& name) {
        Script::Profile::Dto::ImportPlayerProfileDto import;
        import.isTutorialCompleted = true;
        import.playerLevel = 5;
        import.playerExperience = ImportedExperience;
        import.playerSoftCurrency = ImportedSoft;
        import.playerTalentsPoints = ImportedTalentPoints;
        import.playerGrenadeMaxCount = 1;
        import.playerAidMaxCount = 1;
        import.playerCoinMultiplier = 1;
        import.playerName = name;
        return import;
    }

    // Imports a profile, stores its token and creates a first character of `fraction` through the
    // repository alone; answers the character's id. The mirror is not filled.
    std::string ImportPlayer(const std::string& name, Script::Enums::Fraction fraction) {
        const auto imported = Await(Repository().ImportPlayerProfile(OfflineProfile(name)));
        EXPECT_TRUE(imported.Data.has_value()) << (imported.Error ? imported.Error->ToString() : "");
        if (!imported.Data) {
            return {};
        }
        Script::Utils::ProjectPrefsV2::SetProfileToken(imported.Data->token);
        const auto created =
            Await(Repository().SelectFraction1({.fraction = static_cast<int32_t>(fraction)}));
        if (!created.Data || !created.Data->player || !created.Data->player->characters) {
            ADD_FAILURE() << "no character was created";
            return {};
        }
        for (const Script::Profile::Character& character : *created.Data->player->characters) {
            if (character.isSelected) {
                return character.id;
            }
        }
        return {};
    }

    void SignInNewPlayer() {
        _characterId = ImportPlayer("Buyer_1", Script::Enums::Fraction::Germany);
        ASSERT_FALSE(_characterId.empty());
        ASSERT_TRUE(Await(Provider().GetProfile(true)));
        ASSERT_EQ(Script::Utils::ProjectPrefsV2::Character::Id(), _characterId);
        _profileId = Db().Value("SELECT profile_id FROM profile_character WHERE id = '" + _characterId + "'");
    }

    // What a new process of the game sees: the preference store reopened, the mirror's cache and memory
    // values gone, no quit signal, a new backend client.
    void RestartClient() {
        Script::Profile::BackendRepository::Shutdown();
        engine::PlayerPrefs::Close();
        Script::Utils::ProjectPrefsV2::ResetProcessState();
        Script::Managers::GlobalCancellationToken::ResetForTests();
        Script::Profile::BackendOperationWindow::ResetForTests();
        Script::Profile::BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
    }

    // Runs `body` as the game on another device (its own preference store, device id and token), then
    // comes back to this device and reloads the mirror from the server.
    void OnAnotherDevice(const std::function<void()>& body) {
        const std::filesystem::path ownData = engine::Application::DataDirectory();
        RestartClient();
        engine::Application::SetDataDirectory(_directory.Path() / "other-device");
        body();
        RestartClient();
        engine::Application::SetDataDirectory(ownData);
        ASSERT_TRUE(Await(Provider().GetProfile(true)));
    }

    // A won battle of 15 frags and 5000 damage, reported as the game does (the start, then the end with the
    // proof of the server's fight id), and the mirror reloaded from the server afterwards.
    void PlayBattle() {
        const std::string fightId = engine::NewGuid();
        const auto started = Await(Repository().StartFight({.id = fightId, .characterId = _characterId}));
        ASSERT_TRUE(started.Data.has_value()) << started.Error->ToString();
        Script::Profile::Dto::EndFightRequestDto end;
        end.isWin = true;
        end.frags = 15;
        end.damage = 5000;
        end.matchMode = Script::Enums::MatchMode::TeamMatch;
        end.playerTeam = Script::Enums::Team::A;
        end.playersCount = Script::Enums::PlayersCount::EightXEight;
        end.characterId = _characterId;
        end.id = fightId;
        end.hash = Script::Profile::Hasher::Hash(started.Data->serverId);
        const auto ended = Await(Repository().EndFight(end));
        ASSERT_TRUE(ended.Data.has_value()) << ended.Error->ToString();
        ASSERT_TRUE(Await(Provider().GetProfile(true)));
    }

    Database Db() const { return Database(_backend.DatabasePath()); }

    // `sql` with $profile and $character replaced by this player's ids (the character is the German one
    // made at sign-in), answering the first column of the first row.
    std::string Query(std::string sql) const {
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"$profile", _profileId},
                                          {"$character", "'" + _characterId + "'"}}) {
            for (auto at = sql.find(name); at != std::string::npos; at = sql.find(name, at + value.size())) {
                sql.replace(at, name.size(), value);
            }
        }
        return Db().Value(sql);
    }

    // The server's balances of the soft currency, the talent points and the hard currency.
    std::vector<int32_t> ServerBalances() const {
        std::vector<int32_t> balances;
        for (const char* type : {"1", "2", "3"}) {
            balances.push_back(std::stoi(Query(
                std::string("SELECT value FROM wallet WHERE profile_id = $profile AND type = ") + type)));
        }
        return balances;
    }

    // The mirror's last changes of the same three balances.
    static std::vector<int32_t> LastChanges() {
        using Wallet = Script::Utils::ProjectPrefsV2::Wallet;
        return {Wallet::SoftCurrencyLastDelta(), Wallet::TalentPointsLastDelta(),
                Wallet::HardCurrencyLastDelta()};
    }

    // Runs the steps in order; after each one its answer, its row, the server's balances and the mirror's
    // last changes are as the step says, and the mirror agrees with the server.
    void RunSteps(const std::vector<Step>& steps) {
        ASSERT_EQ(MirrorState(), ServerState()) << "before the first step";
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const std::vector<int32_t> balances = ServerBalances();
            const std::vector<int32_t> changes = LastChanges();

            EXPECT_EQ(Await(step.run()), step.answer);

            EXPECT_EQ(Query(step.query), step.expected);
            EXPECT_EQ(ServerBalances(),
                      (std::vector<int32_t>{balances[0] + step.change[0], balances[1] + step.change[1],
                                            balances[2] + step.change[2]}));
            EXPECT_EQ(MirrorState(), ServerState());
            EXPECT_EQ(LastChanges(), step.wallet ? step.change : changes);
        }
    }

    // The mirror's view of the profile.
    static ProfileState MirrorState() {
        using Script::Utils::ProjectPrefsV2;
        using CharacterGroup = ProjectPrefsV2::Character;
        ProfileState state;
        state["wallet.soft"] = std::to_string(ProjectPrefsV2::Wallet::SoftCurrency());
        state["wallet.talent"] = std::to_string(ProjectPrefsV2::Wallet::TalentPoints());
        state["wallet.hard"] = std::to_string(ProjectPrefsV2::Wallet::HardCurrency());
        state["player.name"] = ProjectPrefsV2::Player::Name();
        state["player.isNameChanged"] = std::to_string(ProjectPrefsV2::Player::IsNameChanged());
        state["player.experience"] = std::to_string(ProjectPrefsV2::Player::Experience());
        state["player.isCrownEquiped"] = std::to_string(ProjectPrefsV2::Player::IsCrownEquiped());
        state["player.isFbBinded"] = std::to_string(ProjectPrefsV2::Player::IsFbBinded());
        std::vector<std::string> skins;
        for (const auto& skin :
             ProjectPrefsV2::Player::Skins().value_or(std::vector<Script::Profile::SoldierSkinDto>{})) {
            skins.push_back(std::to_string(skin.id));
        }
        state["player.skins"] = Joined(skins);
        std::vector<std::string> fractions;
        for (const int32_t fraction : CharacterGroup::AllFraction()) {
            fractions.push_back(std::to_string(fraction));
        }
        state["player.fractions"] = Joined(fractions);

        state["character.id"] = CharacterGroup::Id();
        state["character.fraction"] = std::to_string(static_cast<int32_t>(CharacterGroup::Fraction()));
        state["character.level"] = std::to_string(CharacterGroup::Level());
        state["character.maxLevel"] = std::to_string(CharacterGroup::MaxLevel());
        state["character.talents"] = std::to_string(CharacterGroup::GrenadeMaxCount()) + " " +
                                     std::to_string(CharacterGroup::CoinMultiplier()) + " " +
                                     std::to_string(CharacterGroup::AidMaxCount());
        state["character.selected"] = std::to_string(CharacterGroup::SelectedWeaponId()) + " " +
                                      std::to_string(CharacterGroup::SelectedSoldierId()) + " " +
                                      std::to_string(CharacterGroup::SelectedArmorId()) + " " +
                                      std::to_string(CharacterGroup::SelectedAidId()) + " " +
                                      std::to_string(CharacterGroup::SelectedGrenadeId());
        state["character.selectedSkin"] = std::to_string(CharacterGroup::SelectedSkinId());
        std::vector<std::string> weapons;
        for (const auto& weapon :
             CharacterGroup::Weapons().value_or(std::vector<Script::Profile::CharacterWeaponDto>{})) {
            weapons.push_back(std::to_string(weapon.id) + ":" + std::to_string(weapon.level));
        }
        state["character.weapons"] = Joined(weapons);
        std::vector<std::string> equipment;
        for (const auto& item :
             CharacterGroup::Equipment().value_or(std::vector<Script::Profile::CharacterEquipmentDto>{})) {
            equipment.push_back(std::to_string(static_cast<int32_t>(item.type)) + ":" +
                                std::to_string(item.id) + ":" + std::to_string(item.level));
        }
        state["character.equipment"] = Joined(equipment);
        std::vector<std::string> soldiers;
        for (const auto& soldier :
             CharacterGroup::Soldiers().value_or(std::vector<Script::Profile::CharacterSoldierDto>{})) {
            soldiers.push_back(std::to_string(soldier.id) + ":" + std::to_string(soldier.level) + ":" +
                               std::to_string(soldier.skinId));
        }
        state["character.soldiers"] = Joined(soldiers);
        return state;
    }

    // The server's view of the same fields, read from its database; the character is the selected one.
    ProfileState ServerState() const {
        const Database db = Db();
        const std::string profile = " FROM profile WHERE id = " + _profileId;
        const std::string selected =
            "(SELECT id FROM profile_character WHERE is_selected = 1 AND profile_id = " + _profileId + ")";
        const std::string character = " FROM profile_character WHERE id = " + selected;
        const auto wallet = [&](int type) {
            return db.Value("SELECT value FROM wallet WHERE type = " + std::to_string(type) +
                            " AND profile_id = " + _profileId);
        };
        ProfileState state;
        state["wallet.soft"] = wallet(1);
        state["wallet.talent"] = wallet(2);
        state["wallet.hard"] = wallet(3);
        state["player.name"] = db.Value("SELECT name" + profile);
        state["player.isNameChanged"] = db.Value("SELECT is_name_changed" + profile);
        state["player.experience"] = db.Value("SELECT experience" + profile);
        // The crown is worn only while VIP time is left.
        state["player.isCrownEquiped"] =
            db.Value("SELECT is_crown_equiped AND vip_until > strftime('%s', 'now')" + profile);
        state["player.isFbBinded"] = db.Value("SELECT social_id IS NOT NULL" + profile);
        state["player.skins"] =
            Joined(db.Column("SELECT skin_id FROM owned_skin WHERE profile_id = " + _profileId));
        state["player.fractions"] =
            Joined(db.Column("SELECT fraction FROM profile_character WHERE profile_id = " + _profileId));

        state["character.id"] = db.Value("SELECT id" + character);
        state["character.fraction"] = db.Value("SELECT fraction" + character);
        state["character.level"] = db.Value("SELECT level" + character);
        state["character.maxLevel"] = db.Value("SELECT max_buyed_level" + character);
        state["character.talents"] =
            db.Value("SELECT talent_grenade || ' ' || talent_coin || ' ' || talent_aid" + character);
        state["character.selected"] = db.Value(
            "SELECT selected_weapon_id || ' ' || selected_soldier_id || ' ' || selected_armor_id || ' ' || "
            "selected_aid_id || ' ' || selected_grenade_id" +
            character);
        state["character.selectedSkin"] = db.Value(
            "SELECT coalesce((SELECT skin_id FROM owned_soldier s WHERE s.character_id = c.id AND "
            "s.soldier_id "
            "= c.selected_soldier_id), 0) FROM profile_character c WHERE c.id = " +
            selected);
        state["character.weapons"] = Joined(
            db.Column("SELECT weapon_id || ':' || level FROM owned_weapon WHERE character_id = " + selected));
        state["character.equipment"] = Joined(db.Column(
            "SELECT type || ':' || item_id || ':' || level FROM owned_equipment WHERE character_id = " +
            selected));
        state["character.soldiers"] = Joined(db.Column(
            "SELECT soldier_id || ':' || level || ':' || skin_id FROM owned_soldier WHERE character_id = " +
            selected));
        return state;
    }

    // Every row of the tables that hold what players own and earn, of every player: what a refused
    // operation must leave as it was. The logs are left out (a refusal is reported to the server).
    std::vector<std::string> ServerRows() const {
        const Database db = Db();
        std::vector<std::string> rows;
        for (const char* table : {"profile", "wallet", "profile_character", "owned_weapon", "owned_equipment",
                                  "owned_soldier", "owned_skin", "purchase", "quest", "reward_claim",
                                  "reward_counter", "request_once", "ad_reward"}) {
            const std::string columns =
                db.Value(std::string("SELECT group_concat('quote(' || name || ')', ' || '','' || ') FROM "
                                     "pragma_table_info('") +
                         table + "')");
            std::vector<std::string> tableRows = db.Column("SELECT " + columns + " FROM " + table);
            std::sort(tableRows.begin(), tableRows.end());
            for (std::string& row : tableRows) {
                rows.push_back(std::string(table) + ": " + row);
            }
        }
        return rows;
    }

    // A store product by its store id on the running platform (Android).
    static Script::IAp::Product Product(const std::string& storeId) {
        const Script::IAp::Product* product = Script::IAp::InApProducts::GetProduct(storeId);
        EXPECT_NE(product, nullptr) << storeId;
        return product != nullptr ? *product : Script::IAp::Product{};
    }

    // A receipt of the store stand-in for one new purchase of `storeId`.
    std::string Receipt(const std::string& storeId) const {
        return backend::rules::StandInSigner::SignReceipt(_backend.SdkSecret(), "txn-" + engine::NewGuid(),
                                                          storeId);
    }

    // The report ids waiting in the purchase queue.
    static std::vector<std::string> QueuedReports() {
        std::vector<std::string> ids;
        for (const auto& request : Script::Utils::ProjectPrefsV2::InApps::InAppRequests()) {
            ids.push_back(request.id);
        }
        return ids;
    }

    // Lines sorted, so that the server's row order and the answer's list order do not matter.
    static std::string Joined(std::vector<std::string> items) {
        std::sort(items.begin(), items.end());
        std::string text;
        for (const std::string& item : items) {
            text += (text.empty() ? "" : " ") + item;
        }
        return text;
    }

    test_support::BackendProcess _backend;
    std::string _profileId;
    std::string _characterId;
};

}  // namespace backend_testing
