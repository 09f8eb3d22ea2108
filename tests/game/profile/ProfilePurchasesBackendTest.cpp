// The purchase and upgrade operations and the store purchase reports, through ProfileProvider and the real
// game-backend: after each one the mirror and the server's database agree.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/rules/Economy.h"
#include "engine/core/GameObject.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CatalogueRules.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "tests/game/profile/SignedInBackendTest.h"

namespace {

using backend::rules::Economy;
using backend_testing::Ended;
using backend_testing::ProfileState;
using backend_testing::SignedInBackendTest;
using backend_testing::Step;
using Script::Enums::Fraction;
using Script::Profile::CharacterEquipmentType;
using Script::Profile::TalentType;
using Script::Utils::ProjectPrefsV2;
namespace Catalogue = Script::Storages::CatalogueRules;

template <class Row>
int32_t PriceOf(const std::vector<Row>& rows, int32_t id, int32_t level) {
    const Row* row = Catalogue::FindLevel(rows, id, level);
    EXPECT_NE(row, nullptr) << "no catalogue row " << id << " at level " << level;
    return row != nullptr ? row->Price : 0;
}

int32_t WeaponPrice(int32_t id, int32_t level) {
    return PriceOf(Script::Storages::WeaponStorage::Parameters(), id, level);
}
int32_t ArmorPrice(int32_t id, int32_t level) {
    return PriceOf(Script::Storages::ArmorStorage::Parameters(), id, level);
}
int32_t SoldierPrice(int32_t id, int32_t level) {
    return PriceOf(Script::Storages::CharacterStorage::Parameters(), id, level);
}
int32_t SkinPrice(int32_t id) {
    const auto* skin = Catalogue::FindItem(Script::Storages::SkinStorage::Skins(), id);
    return skin != nullptr ? skin->Price : 0;
}

// The German items the tables use: Kar98k is the character's first weapon, Gewehr 43 its second tier (open
// from player level 2), MP40 the third (level 4); soldier 5 is the second German rank (level 3).
constexpr int32_t Kar98k = 4;
constexpr int32_t Gewehr43 = 3;
constexpr int32_t Mp40 = 8;
constexpr int32_t M1Garand = 6;  // an American weapon
constexpr int32_t FirstSoldier = 1;
constexpr int32_t SecondRankSoldier = 5;
constexpr int32_t AmericanSoldier = 2;
constexpr int32_t FirstSkin = 1;

class ProfilePurchasesBackendTest : public SignedInBackendTest {
  protected:
    // A new deployment of the server that takes only the next version of the game: from now on the
    // installed one is refused with 909.
    void DeployServerForTheNextVersion() {
        _backend.Stop();
        test_support::BackendProcess::Options options;
        options.port = _backend.Port();
        options.extraArguments = {"--accepted-versions", "android=1.2.", "--accepted-versions", "ios=1.2."};
        _backend.Start(options);
    }

    // The player installs the update from the store; the next start runs it.
    static void UpdateTheGame() { engine::Application::SetVersion("1.2.0"); }
};

// --- every operation once
// ------------------------------------------------------------------------------------

TEST_F(ProfilePurchasesBackendTest, EveryPurchaseAndUpgradeLeavesMirrorAndServerAgreeing) {
    const std::string gold = "game_currency_gold_1000";
    const std::string silver = "game_currency_silver_150k";
    const std::string goldReceipt = Receipt(gold);
    const std::string silverReceipt = Receipt(silver);
    const std::vector<Step> steps = {
        {"a store pack of hard currency",
         [&] { return Provider().InApPurchaseSuccess(Product(gold), goldReceipt); },
         true,
         {0, 0, 1000},
         "SELECT count(*) FROM purchase WHERE product_key = 'game_currency_gold_1000'",
         "1"},
        {"a store pack of soft currency",
         [&] { return Provider().InApPurchaseSuccess(Product(silver), silverReceipt); },
         true,
         {150000, 0, 0},
         "SELECT count(*) FROM purchase WHERE product_key = 'game_currency_silver_150k'",
         "1"},
        {"a new weapon",
         [] { return Provider().BuyCharacterWeapon(Gewehr43, 1, WeaponPrice(Gewehr43, 1)); },
         true,
         {-WeaponPrice(Gewehr43, 1), 0, 0},
         "SELECT level || ' ' || (SELECT selected_weapon_id FROM profile_character WHERE id = $character) "
         "FROM owned_weapon WHERE character_id = $character AND weapon_id = 3",
         "1 3"},
        {"a weapon upgrade",
         [] { return Provider().BuyCharacterWeapon(Kar98k, 2, WeaponPrice(Kar98k, 2)); },
         true,
         {-WeaponPrice(Kar98k, 2), 0, 0},
         "SELECT level FROM owned_weapon WHERE character_id = $character AND weapon_id = 4",
         "2"},
        {"selecting an owned weapon again",
         [] { return Provider().BuyCharacterWeapon(Gewehr43, 1, 0); },
         false,
         {0, 0, 0},
         "SELECT selected_weapon_id FROM profile_character WHERE id = $character",
         "3"},
        {"an armour upgrade",
         [] { return Provider().BuyEquipment(CharacterEquipmentType::Armor, 1, 2, ArmorPrice(1, 2)); },
         true,
         {-ArmorPrice(1, 2), 0, 0},
         "SELECT level FROM owned_equipment WHERE character_id = $character AND type = 1 AND item_id = 1",
         "2"},
        {"a soldier of the next rank",
         [] {
             return Provider().BuyCharacterSoldier(SecondRankSoldier, 1, SoldierPrice(SecondRankSoldier, 1));
         },
         true,
         {-SoldierPrice(SecondRankSoldier, 1), 0, 0},
         "SELECT selected_soldier_id FROM profile_character WHERE id = $character",
         "5"},
        {"a skin",
         [] { return Provider().BuySoldierSkin(FirstSkin, SkinPrice(FirstSkin)); },
         true,
         {0, 0, -SkinPrice(FirstSkin)},
         "SELECT group_concat(skin_id) FROM owned_skin WHERE profile_id = $profile",
         "1"},
        {"the skin put on the selected soldier",
         [] { return Provider().ChangeCharacterSoldier(SecondRankSoldier, FirstSkin); },
         true,
         {0, 0, 0},
         "SELECT skin_id FROM owned_soldier WHERE character_id = $character AND soldier_id = 5",
         "1",
         false},
        {"a first-version character level",
         [] { return Provider().BuyCharacterLevel(1); },
         true,
         {-Economy::CharacterLevelPrices[1], 0, 0},
         "SELECT level || ' ' || max_buyed_level FROM profile_character WHERE id = $character",
         "1 1"},
        {"a talent level",
         [] { return Provider().TryBuyTalent(TalentType::Grenade, 2); },
         true,
         {0, -Economy::TalentLevelCost, 0},
         "SELECT talent_grenade FROM profile_character WHERE id = $character",
         "2"},
        {"the talents reset",
         [] { return Provider().TryResetTalent(); },
         true,
         {-Economy::TalentResetPrice, Economy::TalentLevelCost, 0},
         "SELECT talent_grenade FROM profile_character WHERE id = $character",
         "1"},
        {"a second character",
         [] { return Ended(Provider().CreateCharacter(Fraction::Usa)); },
         true,
         {-Economy::CharacterPrices[1], 0, 0},
         "SELECT group_concat(fraction) FROM profile_character WHERE profile_id = $profile AND is_selected",
         "1"},
        {"back to the first character",
         [] { return Ended(Provider().SelectFraction(Fraction::Germany)); },
         true,
         {0, 0, 0},
         "SELECT is_selected FROM profile_character WHERE id = $character",
         "1"},
    };

    RunSteps(steps);
    EXPECT_TRUE(QueuedReports().empty()) << "both store reports were accepted";
}

// --- refusals
// ------------------------------------------------------------------------------------------------

// Whose character id the mirror holds when the operation builds its request.
enum class CharacterOf { ThisPlayer, AnotherPlayer, Nobody };

struct Refusal {
    const char* name;
    CharacterOf character;
    std::function<engine::Task<bool>()> run;
    // The endpoint and the code the server refused with, as the client reported the failure to it.
    const char* path;
    int code;
    // What the operation answers: false, or true for one without an answer (see Ended).
    bool answer = false;
};

// Each refused request changes nothing, in the mirror or on the server, for this player or another.
TEST_F(ProfilePurchasesBackendTest, ARefusedPurchaseChangesNothingOnEitherSide) {
    std::string othersCharacter;
    OnAnotherDevice([&] { othersCharacter = ImportPlayer("Other_1", Fraction::Germany); });
    ASSERT_FALSE(othersCharacter.empty());

    const Refusal refusals[] = {
        // Not enough currency: the import's soft currency is less than the MP40's price; no hard currency.
        {"a weapon dearer than the balance", CharacterOf::ThisPlayer,
         [] { return Provider().BuyCharacterWeapon(Mp40, 1, WeaponPrice(Mp40, 1)); },
         "/api/character/weapon/buy", 402},
        {"a skin without hard currency", CharacterOf::ThisPlayer,
         [] { return Provider().BuySoldierSkin(FirstSkin, SkinPrice(FirstSkin)); },
         "/api/character/soldier-skin/buy", 402},
        // Not owned.
        {"an upgrade of a weapon not bought", CharacterOf::ThisPlayer,
         [] { return Provider().BuyCharacterWeapon(Gewehr43, 2, WeaponPrice(Gewehr43, 2)); },
         "/api/character/weapon/buy", 409},
        {"an upgrade of armour not bought", CharacterOf::ThisPlayer,
         [] { return Provider().BuyEquipment(CharacterEquipmentType::Armor, 2, 2, ArmorPrice(2, 2)); },
         "/api/character/equipment/buy", 409},
        {"a skin change of a soldier not bought", CharacterOf::ThisPlayer,
         [] { return Provider().ChangeCharacterSoldier(SecondRankSoldier, 0); },
         "/api/character/soldier/change", 403},
        {"a skin not bought put on a soldier", CharacterOf::ThisPlayer,
         [] { return Provider().ChangeCharacterSoldier(FirstSoldier, FirstSkin); },
         "/api/character/soldier/change", 403},
        {"selecting a fraction without a character of it", CharacterOf::ThisPlayer,
         [] { return Ended(Provider().SelectFraction(Fraction::Usa)); }, "/api/character/select", 403, true},
        // Foreign and unknown ids.
        {"another player's character", CharacterOf::AnotherPlayer,
         [] { return Provider().BuyEquipment(CharacterEquipmentType::Armor, 1, 2, ArmorPrice(1, 2)); },
         "/api/character/equipment/buy", 403},
        {"another player's character's talent", CharacterOf::AnotherPlayer,
         [] { return Provider().TryBuyTalent(TalentType::Aid, 2); }, "/api/character/talents/buy", 403},
        {"a character that does not exist", CharacterOf::Nobody,
         [] { return Provider().BuyCharacterLevel(1); }, "/api/character/level/buy", 403},
        {"a weapon of another fraction", CharacterOf::ThisPlayer,
         [] { return Provider().BuyCharacterWeapon(M1Garand, 1, WeaponPrice(M1Garand, 1)); },
         "/api/character/weapon/buy", 403},
        {"a soldier of another fraction", CharacterOf::ThisPlayer,
         [] { return Provider().BuyCharacterSoldier(AmericanSoldier, 1, 0); }, "/api/character/soldier/buy",
         403},
        {"a skin that does not exist", CharacterOf::ThisPlayer,
         [] { return Provider().BuySoldierSkin(99, 0); }, "/api/character/soldier-skin/buy", 404},
        {"equipment that does not exist", CharacterOf::ThisPlayer,
         [] { return Provider().BuyEquipment(CharacterEquipmentType::Aid, 99, 1, 0); },
         "/api/character/equipment/buy", 404},
    };

    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        switch (refusal.character) {
            case CharacterOf::ThisPlayer:
                ProjectPrefsV2::Character::SetId(_characterId);
                break;
            case CharacterOf::AnotherPlayer:
                ProjectPrefsV2::Character::SetId(othersCharacter);
                break;
            case CharacterOf::Nobody:
                ProjectPrefsV2::Character::SetId("0123456789abcdef0123456789abcdef");
                break;
        }
        const ProfileState mirror = MirrorState();
        const std::vector<int32_t> changes = LastChanges();
        const std::vector<std::string> server = ServerRows();
        const std::string reports =
            "SELECT count(*) FROM error_report WHERE uri = '" + std::string(refusal.path) +
            "' AND error_message LIKE '%\"code\":" + std::to_string(refusal.code) + ",%'";
        const int reported = std::stoi(Query(reports));

        EXPECT_EQ(Await(refusal.run()), refusal.answer);

        EXPECT_TRUE(PumpUntil([&] { return std::stoi(Query(reports)) == reported + 1; }))
            << "the server did not refuse with " << refusal.code;
        EXPECT_EQ(MirrorState(), mirror);
        EXPECT_EQ(LastChanges(), changes);
        EXPECT_EQ(ServerRows(), server);
    }
    ProjectPrefsV2::Character::SetId(_characterId);
    EXPECT_EQ(MirrorState(), ServerState());
}

// --- store purchase reports
// ----------------------------------------------------------------------------------

// How the first report of a purchase fails to get through.
enum class FirstReport {
    RefusedVersion,  // a new server takes only the next version of the game; the player then updates it
    CutOffByAQuit,   // the server is away and the player quits while the report is being repeated
};

class FirstReportTest : public ProfilePurchasesBackendTest,
                        public ::testing::WithParamInterface<FirstReport> {};

// A purchase whose report did not get through stays queued, and the next start of the game gets it granted,
// once: neither a further start nor the same report sent again grants it twice.
TEST_P(FirstReportTest, IsGrantedExactlyOnceAfterTheNextStart) {
    const Script::IAp::Product pack = Product("game_currency_gold_300");
    const std::string receipt = Receipt("game_currency_gold_300");
    const std::vector<std::string> server = ServerRows();

    if (GetParam() == FirstReport::RefusedVersion) {
        DeployServerForTheNextVersion();
        EXPECT_FALSE(Await(Provider().InApPurchaseSuccess(pack, receipt)));
    } else {
        engine::GameObject::Create("Quit").AddComponent<Script::Managers::GlobalCancellationToken>();
        _backend.Stop();
        const engine::Task<bool> report = Provider().InApPurchaseSuccess(pack, receipt);
        PumpFor(1.5);
        engine::Application::Quit();
        ASSERT_TRUE(PumpUntil([&] { return report.IsCompleted(); }));
        EXPECT_TRUE(report.IsCanceled());
        _backend.Start();
    }
    ASSERT_EQ(QueuedReports().size(), 1u);
    const Script::Profile::Dto::InApPurchaseSuccessRequestDto queued =
        ProjectPrefsV2::InApps::InAppRequests().front();
    EXPECT_EQ(queued.receipt, receipt);
    EXPECT_EQ(ServerRows(), server) << "nothing was granted yet";
    EXPECT_EQ(ProjectPrefsV2::Wallet::HardCurrency(), 0);

    RestartClient();
    if (GetParam() == FirstReport::RefusedVersion) {
        UpdateTheGame();
    }
    ASSERT_TRUE(Await(Provider().GetProfile(true)));
    EXPECT_TRUE(QueuedReports().empty());
    EXPECT_EQ(Query("SELECT group_concat(request_id) FROM purchase WHERE profile_id = $profile"), queued.id);
    EXPECT_EQ(ServerBalances()[2], 300);
    EXPECT_EQ(MirrorState(), ServerState());

    // Another start sends nothing; the same report sent again is answered without a second grant.
    RestartClient();
    ASSERT_TRUE(Await(Provider().GetProfile(true)));
    ProjectPrefsV2::InApps::AddInApp(queued);
    AwaitDone(Provider().ResendInAppPurchases());
    EXPECT_TRUE(QueuedReports().empty());
    EXPECT_EQ(Query("SELECT count(*) FROM purchase WHERE profile_id = $profile"), "1");
    EXPECT_EQ(ServerBalances()[2], 300);
    EXPECT_EQ(MirrorState(), ServerState());
}

INSTANTIATE_TEST_SUITE_P(Failures, FirstReportTest,
                         ::testing::Values(FirstReport::RefusedVersion, FirstReport::CutOffByAQuit),
                         [](const ::testing::TestParamInfo<FirstReport>& info) {
                             return info.param == FirstReport::RefusedVersion ? "RefusedVersion"
                                                                              : "CutOffByAQuit";
                         });

// Reports the server refuses for good leave the queue at once, logged, and are never sent again.
TEST_F(ProfilePurchasesBackendTest, AReportThatCanNeverBeGrantedIsDropped) {
    const std::string vip = "vip_7";
    const std::string grantedToOther = Receipt(vip);
    OnAnotherDevice([&] {
        ASSERT_FALSE(ImportPlayer("Other_2", Fraction::Usa).empty());
        ASSERT_TRUE(Await(Provider().InApPurchaseSuccess(Product(vip), grantedToOther)));
    });
    Script::IAp::Product unknown = Product(vip);
    unknown.KeyBackend = "free_money";

    struct Case {
        const char* name;
        Script::IAp::Product product;
        std::string receipt;
    };
    const Case cases[] = {
        {"a forged receipt", Product(vip),
         backend::rules::StandInSigner::SignReceipt("not-the-secret", "txn-forged", vip)},
        {"a receipt of another product", Product(vip), Receipt("game_currency_gold_2000")},
        {"a receipt already granted to another player", Product(vip), grantedToOther},
        {"an unknown product", unknown, Receipt(vip)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileState mirror = MirrorState();
        const std::vector<std::string> server = ServerRows();
        const int dropped = _log.CountContaining("[ProfileProvider] [InApPurchaseSuccess] dropped");

        EXPECT_FALSE(Await(Provider().InApPurchaseSuccess(c.product, c.receipt)));

        EXPECT_TRUE(QueuedReports().empty());
        EXPECT_EQ(_log.CountContaining("[ProfileProvider] [InApPurchaseSuccess] dropped"), dropped + 1);
        EXPECT_EQ(MirrorState(), mirror);
        EXPECT_EQ(ServerRows(), server);
    }
    EXPECT_FALSE(_log.Contains("txn-")) << "a receipt was logged";

    // Each refusal was reported to the server once; the next start sends none of them again.
    const std::string reported = "SELECT count(*) FROM error_report WHERE uri = '/api/in-ap-purchase/apply'";
    ASSERT_TRUE(PumpUntil([&] { return Query(reported) == "4"; }));
    RestartClient();
    ASSERT_TRUE(Await(Provider().GetProfile(true)));
    PumpFor(1.0);
    EXPECT_EQ(Query(reported), "4") << "a dropped report was sent again";
}

// A genuine receipt whose report reuses a request id already granted for another purchase is not
// granted under that id, and the report stays queued: the purchase is never silently lost.
TEST_F(ProfilePurchasesBackendTest, AnotherReceiptUnderAGrantedRequestIdStaysQueued) {
    ASSERT_TRUE(Await(Provider().InApPurchaseSuccess(Product("game_currency_gold_300"),
                                                     Receipt("game_currency_gold_300"))));
    const std::string used = Query("SELECT request_id FROM purchase WHERE profile_id = $profile");
    ASSERT_FALSE(used.empty());
    auto reused =
        Provider().BuildPurchaseReport(Product("game_currency_gold_300"), Receipt("game_currency_gold_300"));
    reused.id = used;
    ProjectPrefsV2::InApps::AddInApp(reused);

    AwaitDone(Provider().ResendInAppPurchases());

    EXPECT_EQ(QueuedReports(), std::vector<std::string>{used});
    EXPECT_EQ(Query("SELECT count(*) FROM purchase WHERE profile_id = $profile"), "1");
    EXPECT_EQ(ServerBalances()[2], 300);
    EXPECT_EQ(ProjectPrefsV2::Wallet::HardCurrency(), 300);
}

// What the start-up resend does with each report by the server's answer: a grant or a refusal for good takes
// it out of the queue; a failed connection or any other refusal keeps it for the next start.
enum class ResendAnswer { Answered, RefusedVersion, ServerAway };

class ResendTest : public ProfilePurchasesBackendTest, public ::testing::WithParamInterface<ResendAnswer> {};

TEST_P(ResendTest, KeepsOnlyWhatMayStillBeGranted) {
    // Left in the queue by an earlier run that never got an answer.
    const auto genuine =
        Provider().BuildPurchaseReport(Product("game_currency_gold_300"), Receipt("game_currency_gold_300"));
    const auto forged = Provider().BuildPurchaseReport(
        Product("game_currency_gold_300"),
        backend::rules::StandInSigner::SignReceipt("not-the-secret", "txn-1", "game_currency_gold_300"));
    ProjectPrefsV2::InApps::AddInApp(forged);
    ProjectPrefsV2::InApps::AddInApp(genuine);

    const bool answered = GetParam() == ResendAnswer::Answered;
    if (GetParam() == ResendAnswer::RefusedVersion) {
        DeployServerForTheNextVersion();
    } else if (GetParam() == ResendAnswer::ServerAway) {
        _backend.Stop();
    }
    AwaitDone(Provider().ResendInAppPurchases());

    const std::vector<std::string> kept =
        answered ? std::vector<std::string>{} : std::vector<std::string>{forged.id, genuine.id};
    EXPECT_EQ(QueuedReports(), kept);
    EXPECT_EQ(_log.CountContaining("[ProfileProvider] [ResendInAppPurchases] dropped " + forged.id),
              answered ? 1 : 0);
    EXPECT_EQ(_log.CountContaining("[ProfileProvider] [ResendInAppPurchases] kept"), answered ? 0 : 2);
    const int granted = answered ? 300 : 0;
    EXPECT_EQ(ServerBalances()[2], granted);
    EXPECT_EQ(ProjectPrefsV2::Wallet::HardCurrency(), granted);
}

INSTANTIATE_TEST_SUITE_P(Answers, ResendTest,
                         ::testing::Values(ResendAnswer::Answered, ResendAnswer::RefusedVersion,
                                           ResendAnswer::ServerAway),
                         [](const ::testing::TestParamInfo<ResendAnswer>& info) {
                             switch (info.param) {
                                 case ResendAnswer::Answered:
                                     return "Answered";
                                 case ResendAnswer::RefusedVersion:
                                     return "RefusedVersion";
                                 case ResendAnswer::ServerAway:
                                     return "ServerAway";
                             }
                             return "Unknown";
                         });

}  // namespace
