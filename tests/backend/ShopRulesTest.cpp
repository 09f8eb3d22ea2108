// Buying, upgrading and selecting the items of a character, its levels and talents, and characters.

#include <gtest/gtest.h>

#include "backend/rules/Economy.h"
#include "backend/rules/StandInSigner.h"
#include "game/data/catalogue/AidStorage.h"
#include "game/data/catalogue/CatalogueRules.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "tests/backend/BackendTestKit.h"

namespace backend_tests {
namespace {

using backend::rules::Economy;
namespace Catalogue = Script::Storages::CatalogueRules;

// Germany's weapons by tier: 4 (starter), 3, 8, 13, 16, 17.
constexpr int32_t GermanStarter = 4;
constexpr int32_t GermanTier1 = 3;   // level 1 costs 40000, opens at player level 2
constexpr int32_t GermanTier3 = 13;  // opens at player level 10
constexpr int32_t UsaWeapon = 6;

// GoogleTest builds a new fixture for each test, so tests share no backend, player or purchase
// counter. Tests usually call AddSoft and ReachLevel first, to get past the price and level gates,
// and only then record the balance they compare with.
class ShopRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The second argument is the fraction: 0 here, while the refusal test makes its other
        // player with 1.
        _token = _backend.NewPlayer({}, 0);  // Germany
        _character = _backend.CharacterId(_token);
    }

    // Gives the player money through a genuine purchase of soft currency packs.
    void AddSoft(int packs) {
        for (int i = 0; i < packs; ++i) {
            // The counter lives in the fixture and keeps rising over several AddSoft calls, so no
            // transaction id repeats within a test: two packs give txn-0 and txn-1, and a later
            // call goes on with txn-2.
            const std::string txn = "txn-" + std::to_string(_purchases++);
            const auto answer = _backend.Post("/api/in-ap-purchase/apply",
                                              {{"key", "game_currency_silver_150k"},
                                               {"keyFront", "game_currency_silver_150k"},
                                               {"profitType", 2},
                                               {"type", 1},
                                               {"value", 150000},
                                               {"id", "req-" + txn},
                                               {"receipt", SignedReceipt(txn, "game_currency_silver_150k")}},
                                              _token);
            ASSERT_TRUE(answer.Ok()) << answer.json.dump();
        }
    }
    // Raises the player level by playing battles.
    void ReachLevel(int32_t level) {
        // The level is read from the profile again before each battle, so the helper needs no
        // knowledge of how much experience a victory brings, and it plays none if the level is
        // already reached. The ASSERTs leave the loop when a call fails, which keeps a refused
        // battle from repeating forever.
        while (_backend.Profile(_token).at("player").at("level").get<int32_t>() < level) {
            const std::string fightId = NewFightId();
            // The start has to come first: its answer carries the serverId from which the proof
            // for the end is made. Both calls must name the same fight, and each round takes a new
            // id.
            const Answer started =
                _backend.Post("/api/fight/start", StartFightBody(fightId, _character), _token);
            ASSERT_TRUE(started.Ok());
            ASSERT_TRUE(_backend
                            .Post("/api/fight/end",
                                  EndFightBody(fightId, _character, ProofOf(started.Data().at("serverId")),
                                               true, 100, 0),
                                  _token)
                            .Ok());
        }
    }
    // The signature is made over the transaction and the product together, so callers pass the
    // same product here as in the request's key.
    static std::string SignedReceipt(const std::string& txn, const std::string& product) {
        return backend::rules::StandInSigner::SignReceipt(SdkSecret, txn, product);
    }

    // An empty character stands for the fixture's own, so tests name one only to buy for somebody
    // else. The default price of 100 is arbitrary, since the charge comes from the catalogue.
    Answer BuyWeapon(int32_t weaponId, int32_t level, int32_t price = 100,
                     const std::string& character = {}) {
        return _backend.Post("/api/character/weapon/buy",
                             {{"fraction", 0},
                              {"weaponId", weaponId},
                              {"characterId", character.empty() ? _character : character},
                              {"weaponLevel", level},
                              {"price", price}},
                             _token);
    }

    InProcessBackend _backend;
    // Sent with each call to tell the backend which player is acting; the character id travels
    // separately, in the body.
    std::string _token;
    std::string _character;
    int _purchases = 0;
};

TEST_F(ShopRulesTest, ANewCharacterOwnsItsStarterKit) {
    const auto character = _backend.Profile(_token).at("player").at("characters").at(0);
    EXPECT_EQ(character.at("fraction"), 0);
    EXPECT_EQ(character.at("id").get<std::string>().size(), 32u);
    // The comparison is on parsed JSON: the order of keys in an object does not matter, but the
    // array must hold exactly this one weapon.
    EXPECT_EQ(character.at("weapons"), nlohmann::json::parse(R"([{"id":4,"level":1}])"));
    EXPECT_EQ(character.at("soldiers"), nlohmann::json::parse(R"([{"id":1,"level":1,"skinId":0}])"));
    EXPECT_EQ(character.at("equipment").size(), 3u);
    EXPECT_EQ(character.at("selectedWeaponId"), GermanStarter);
    EXPECT_EQ(character.at("talents"),
              nlohmann::json::parse(R"({"aidMaxCount":1,"coinMultiplier":1,"grenadeMaxCount":1})"));
}

TEST_F(ShopRulesTest, AWeaponCostsTheCataloguePriceWhateverTheClientSays) {
    AddSoft(1);
    ReachLevel(2);
    // Read after the battles, so that anything they change in the balance stays out of the
    // expected difference.
    const int32_t before = _backend.Soft(_token);
    const Answer bought = BuyWeapon(GermanTier1, 1, /*price=*/1);
    ASSERT_TRUE(bought.Ok()) << bought.json.dump();
    // The expected price comes from the catalogue, not from a number here. With a price of 40000
    // the balance must fall by 40000, although the request offered 1.
    const int32_t price = *Catalogue::BuyPrice(Script::Storages::WeaponStorage::Parameters(), GermanTier1);
    EXPECT_TRUE(bought.Data().at("isBuy").get<bool>());
    EXPECT_EQ(Answer::Balance(bought.Data().at("wallets"), 1), before - price);
    EXPECT_EQ(bought.Data().at("selectedWeaponId"), GermanTier1);
    // The list is in order of id, not of purchase: the new weapon 3 stands before the starter 4.
    EXPECT_EQ(bought.Data().at("weaponsList"), nlohmann::json::parse("[3,4]"));

    const Answer upgraded = BuyWeapon(GermanTier1, 2);
    ASSERT_TRUE(upgraded.Ok());
    // The last argument is the level being reached, so 2 gives the price of going from 1 to 2, not
    // the sum of both levels.
    const int32_t upgrade =
        *Catalogue::UpgradePrice(Script::Storages::WeaponStorage::Parameters(), GermanTier1, 2);
    EXPECT_EQ(Answer::Balance(upgraded.Data().at("wallets"), 1), before - price - upgrade);
}

TEST_F(ShopRulesTest, AskingForAnOwnedLevelSelectsWithoutACharge) {
    AddSoft(1);
    ReachLevel(2);
    ASSERT_TRUE(BuyWeapon(GermanTier1, 1).Ok());
    const int32_t before = _backend.Soft(_token);
    // The first round asks for the weapon that the purchase has just selected, the second switches
    // to the starter, and the third switches back. Each level is already owned, so the selection
    // may move but the balance may not.
    for (const auto& [weapon, level] :
         {std::pair{GermanTier1, 1}, std::pair{GermanStarter, 1}, std::pair{GermanTier1, 1}}) {
        const Answer answer = BuyWeapon(weapon, level);
        ASSERT_TRUE(answer.Ok());
        EXPECT_FALSE(answer.Data().at("isBuy").get<bool>());
        EXPECT_EQ(answer.Data().at("selectedWeaponId"), weapon);
    }
    EXPECT_EQ(_backend.Soft(_token), before);
}

TEST_F(ShopRulesTest, RefusedPurchasesChangeNothing) {
    // Two packs add 300000, so the refusals below come from the rules and not from an empty
    // wallet, which would answer 402.
    AddSoft(2);
    const std::string foreign = _backend.NewPlayer({}, 1);
    const std::string foreignCharacter = _backend.CharacterId(foreign);
    struct Case {
        const char* why;
        int32_t weapon;
        int32_t level;
        std::string character;
        int code;
    };
    // The codes fall into two groups: 409 when the level does not follow the one owned, and 403
    // when the weapon or the character is not open to this player. The starter is owned at level
    // 1, so asking for 3 skips 2 and is a conflict, while no battle has been played to open the
    // tier 3 weapon.
    const Case cases[] = {
        {"a skipped level", GermanStarter, 3, _character, 409},
        {"level 2 of a weapon not owned", GermanTier1, 2, _character, 409},
        {"a level above the catalogue", GermanStarter, 6, _character, 409},
        {"locked at this player level", GermanTier3, 1, _character, 403},
        {"another fraction's weapon", UsaWeapon, 1, _character, 403},
        {"a weapon outside the catalogue", 99, 1, _character, 403},
        {"another player's character", GermanTier1, 1, foreignCharacter, 403},
        {"no character at all", GermanTier1, 1, std::string(32, '0'), 403},
    };
    // Taken after the money has arrived and before the first refusal. Comparing the whole player
    // object also catches a changed selection or level, not just a charge.
    const auto before = _backend.Profile(_token).at("player");
    for (const Case& c : cases) {
        EXPECT_EQ(BuyWeapon(c.weapon, c.level, 100, c.character).Code(), c.code) << c.why;
    }
    EXPECT_EQ(_backend.Profile(_token).at("player"), before);
    // The other player must still have only the starter weapon, since one case tried to buy for
    // that character.
    EXPECT_EQ(_backend.Profile(foreign).at("player").at("characters").at(0).at("weapons").size(), 1u);
}

TEST_F(ShopRulesTest, NotEnoughMoneyIs402AndChargesNothing) {
    // The level is raised first so that the weapon is open and money is the only thing lacking;
    // otherwise the level rule could answer before the price is looked at.
    ReachLevel(2);
    const int32_t before = _backend.Soft(_token);
    // A precondition of the test: if the starting money and battle rewards ever reached the
    // weapon's price, the 402 below would mean nothing.
    ASSERT_LT(before, 40000);
    EXPECT_EQ(BuyWeapon(GermanTier1, 1).Code(), 402);
    EXPECT_EQ(_backend.Soft(_token), before);
}

TEST_F(ShopRulesTest, EquipmentIsBoughtPerKind) {
    AddSoft(1);
    ReachLevel(6);
    // The type picks the kind of equipment, 1 for armour and 2 for aid, and ids count separately
    // within each kind. The price sent is 0, yet the catalogue price is charged.
    const auto buy = [&](int32_t type, int32_t id, int32_t level) {
        return _backend.Post(
            "/api/character/equipment/buy",
            {{"id", id}, {"characterId", _character}, {"level", level}, {"type", type}, {"price", 0}},
            _token);
    };
    const int32_t before = _backend.Soft(_token);
    const Answer aid = buy(2, 2, 1);
    ASSERT_TRUE(aid.Ok()) << aid.json.dump();
    EXPECT_TRUE(aid.Data().at("isBuy").get<bool>());
    EXPECT_EQ(aid.Data().at("type"), 2);
    EXPECT_EQ(aid.Data().at("selectedId"), 2);
    const int32_t price = *Catalogue::BuyPrice(Script::Storages::AidStorage::Parameters(), 2);
    EXPECT_EQ(Answer::Balance(aid.Data().at("wallets"), 1), before - price);
    // The grenade and armour of the same id are other items.
    const auto& items = aid.Data().at("equipment");
    // Three starter items and the new aid. If items were matched by id alone, another kind with id
    // 2 could be mistaken for it.
    EXPECT_EQ(items.size(), 4u);
    EXPECT_EQ(buy(1, 4, 1).Code(), 404) << "armour has ids 1 to 3";
    // A type that cannot be bought is a malformed request, 400, unlike an unknown id within a
    // valid type, which is 404.
    EXPECT_EQ(buy(0, 1, 1).Code(), 400);
    // Aid 1 belongs to the starter kit, so this only moves the selection back from 2 to 1.
    const Answer reselect = buy(2, 1, 1);
    ASSERT_TRUE(reselect.Ok());
    EXPECT_FALSE(reselect.Data().at("isBuy").get<bool>());
    EXPECT_EQ(reselect.Data().at("selectedId"), 1);
}

TEST_F(ShopRulesTest, ASoldierMustBeOfTheCharactersFraction) {
    AddSoft(1);
    ReachLevel(3);
    const auto buy = [&](int32_t id, int32_t level) {
        return _backend.Post("/api/character/soldier/buy",
                             {{"id", id}, {"level", level}, {"characterId", _character}, {"price", 0}},
                             _token);
    };
    // Soldiers 6 and 5 are both rank 2 and are asked for with the same level and money, so the
    // fraction alone explains why one is refused and the other sold.
    EXPECT_EQ(buy(6, 1).Code(), 403) << "rank 2 of the Usa";
    const Answer bought = buy(5, 1);  // rank 2 of Germany
    ASSERT_TRUE(bought.Ok()) << bought.json.dump();
    EXPECT_EQ(bought.Data().at("selectedSoldierId"), 5);
    EXPECT_EQ(bought.Data().at("soldiers").size(), 2u);
    // Soldier 1 is the starter at level 1. Raising it to 2 is a purchase too, so isBuy is true
    // although no soldier is added.
    const Answer upgraded = buy(1, 2);
    ASSERT_TRUE(upgraded.Ok());
    EXPECT_TRUE(upgraded.Data().at("isBuy").get<bool>());
}

TEST_F(ShopRulesTest, SkinsAreBoughtWithHardCurrencyAndWornOnlyWhenOwned) {
    // Wearing and buying are separate steps. This request names a character and a soldier, while
    // the purchase below names only the skin, so a skin belongs to the player and not to one
    // character.
    const auto change = [&](int32_t soldier, int32_t skin) {
        return _backend.Post("/api/character/soldier/change",
                             {{"id", soldier}, {"characterId", _character}, {"skinId", skin}}, _token);
    };
    const auto buySkin = [&](int32_t skin) {
        return _backend.Post("/api/character/soldier-skin/buy", {{"id", skin}, {"price", 0}}, _token);
    };
    // Both refusals have to be checked before the gold arrives: afterwards the purchase would
    // succeed and the skin would be owned.
    EXPECT_EQ(buySkin(1).Code(), 402) << "no hard currency yet";
    EXPECT_EQ(change(1, 1).Code(), 403) << "the skin is not owned";

    ASSERT_TRUE(_backend
                    .Post("/api/in-ap-purchase/apply",
                          {{"key", "game_currency_gold_2000"},
                           {"keyFront", "game_currency_gold_2000"},
                           {"profitType", 2},
                           {"type", 4},
                           {"value", 2000},
                           {"id", "req-gold"},
                           {"receipt", SignedReceipt("gold-1", "game_currency_gold_2000")}},
                          _token)
                    .Ok());
    const Answer bought = buySkin(1);
    ASSERT_TRUE(bought.Ok()) << bought.json.dump();
    EXPECT_TRUE(bought.Data().at("isBuy").get<bool>());
    // The gold pack was sent with type 4, but its balance is read as wallet type 3. The player had
    // no hard currency before, so the rest is exactly 2000 less the price. Skin 1 is the first
    // catalogue entry, index 0.
    EXPECT_EQ(Answer::Balance(bought.Data().at("wallets"), 3),
              2000 - Script::Storages::SkinStorage::Skins()[0].Price);
    // Buying an owned skin is not an error: it succeeds without a purchase and leaves the wallets
    // as they were.
    const Answer again = buySkin(1);
    EXPECT_FALSE(again.Data().at("isBuy").get<bool>());
    EXPECT_EQ(again.Data().at("wallets"), bought.Data().at("wallets"));
    EXPECT_EQ(buySkin(9).Code(), 404);

    // Skin 1 is owned by now, so this 403 can only come from soldier 5, which this character never
    // bought.
    EXPECT_EQ(change(5, 1).Code(), 403) << "the soldier is not owned";
    const Answer worn = change(1, 1);
    ASSERT_TRUE(worn.Ok());
    EXPECT_EQ(worn.Data().at("soldiers"), nlohmann::json::parse(R"([{"id":1,"level":1,"skinId":1}])"));
    EXPECT_TRUE(change(1, 0).Ok()) << "0 takes it off";
}

TEST_F(ShopRulesTest, CharacterLevelsAreBoughtInOrder) {
    const auto buy = [&](int32_t level) {
        return _backend.Post("/api/character/level/buy",
                             {{"fraction", 0}, {"level", level}, {"characterId", _character}}, _token);
    };
    const int32_t before = _backend.Soft(_token);
    // A new character stands at level 0, so 2 skips a level and is refused. This comes before the
    // purchase of level 1, after which 2 would be the next in order.
    EXPECT_EQ(buy(2).Code(), 409);
    const Answer first = buy(1);
    ASSERT_TRUE(first.Ok());
    EXPECT_TRUE(first.Data().at("isBuy").get<bool>());
    EXPECT_EQ(first.Data().at("maxBuyedLevel"), 1);
    // The price table is indexed by the level bought, so entry 1 is the price of level 1.
    EXPECT_EQ(Answer::Balance(first.Data().at("wallets"), 1), before - Economy::CharacterLevelPrices[1]);
    // Going back to 0 changes only the selected level. The highest bought level stays at 1, so it
    // can be chosen again without paying.
    const Answer select = buy(0);
    ASSERT_TRUE(select.Ok());
    EXPECT_FALSE(select.Data().at("isBuy").get<bool>());
    EXPECT_EQ(select.Data().at("selectedLevel"), 0);
    EXPECT_EQ(select.Data().at("maxBuyedLevel"), 1);
    // A level outside the range is a bad request, 400, whereas a valid level out of turn is 409.
    EXPECT_EQ(buy(7).Code(), 400);
}

TEST_F(ShopRulesTest, ALevelPurchaseResentAnswersAsTheFirstWithoutASecondCharge) {
    const auto buy = [&](int32_t level) {
        return _backend.Post("/api/character/level/buy",
                             {{"fraction", 0}, {"level", level}, {"characterId", _character}}, _token);
    };
    const Answer first = buy(1);
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(first.Data().at("isBuy").get<bool>());
    // The request carries no id of its own, so the backend has to recognise the repeat from the
    // character's state: level 1 is bought and still selected. The answer must be equal in full,
    // with isBuy true and the balance after a single charge.
    const Answer resent = buy(1);  // the first answer was lost
    ASSERT_TRUE(resent.Ok());
    EXPECT_EQ(resent.Data(), first.Data());

    // A level chosen again after another one was selected is a choice, not a purchase.
    ASSERT_TRUE(buy(0).Ok());
    // The body is the same as that of the resend above, but level 0 was selected in between. That
    // is what turns it from a repeated purchase into a choice, with isBuy false.
    const Answer chosen = buy(1);
    ASSERT_TRUE(chosen.Ok());
    EXPECT_FALSE(chosen.Data().at("isBuy").get<bool>());
    EXPECT_EQ(chosen.Data().at("wallets"), first.Data().at("wallets"));
    EXPECT_FALSE(buy(0).Data().at("isBuy").get<bool>()) << "level 0 is never bought";
}

TEST_F(ShopRulesTest, TalentsRiseOneLevelAtATimeAndResetRefunds) {
    ReachLevel(3);  // two level-ups, two talent points
    const auto buy = [&](const std::string& talentId) {
        return _backend.Post("/api/character/talents/buy",
                             {{"talentId", talentId}, {"characterId", _character}}, _token);
    };
    // Both readers fetch the profile anew on each call, so they show what the backend has stored
    // and not what a purchase answered.
    const auto talents = [&]() {
        return _backend.Profile(_token).at("player").at("characters").at(0).at("talents");
    };
    const auto points = [&]() {
        // Wallet type 2 holds the talent points, which is why a lack of them answers 402 just as a
        // lack of money does.
        return Answer::Balance(_backend.Profile(_token).at("player").at("wallets"), 2);
    };
    ASSERT_EQ(points(), 2);

    // The first digit of the id is the talent type and the rest is the level: 10003 is type 1,
    // grenades, at level 3, and 40002 is type 4 at level 2. A talent starts at level 1, so 3 is
    // out of turn.
    EXPECT_EQ(buy("10003").Code(), 409) << "grenade level 3 skips level 2";
    EXPECT_EQ(buy("abc").Code(), 400);
    EXPECT_EQ(buy("40002").Code(), 400) << "no talent type 4";
    ASSERT_TRUE(buy("10002").Ok());
    // Three purchases are sent here but only two points exist. Had the resend taken a point, the
    // next talent would be refused; instead the count goes 2, 1, 1, 0.
    ASSERT_TRUE(buy("10002").Ok()) << "a resend is a no-op";
    ASSERT_TRUE(buy("20002").Ok());
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(talents(),
              nlohmann::json::parse(R"({"aidMaxCount":1,"coinMultiplier":2,"grenadeMaxCount":2})"));
    // The level is the next in order, so the only thing missing is a point.
    EXPECT_EQ(buy("30002").Code(), 402);

    const int32_t soft = _backend.Soft(_token);
    const auto reset = [&]() {
        return _backend.Post("/api/character/skills/reset", {{"characterId", _character}}, _token);
    };
    ASSERT_TRUE(reset().Ok());
    // Both spent points come back, one for each level above 1; the reset itself is paid in soft
    // currency.
    EXPECT_EQ(points(), 2);
    EXPECT_EQ(_backend.Soft(_token), soft - Economy::TalentResetPrice);
    // The first reset has put the talents back to 1, so this one has nothing to refund and must
    // cost nothing. The balance stays one reset price below the start, not two.
    ASSERT_TRUE(reset().Ok()) << "all at 1: no charge";
    EXPECT_EQ(_backend.Soft(_token), soft - Economy::TalentResetPrice);
}

TEST_F(ShopRulesTest, CharactersOneForEachFractionTheFirstFree) {
    AddSoft(1);
    const int32_t before = _backend.Soft(_token);
    const auto create = [&](int32_t fraction) {
        return _backend.Post("/api/character/create", {{"fraction", fraction}}, _token);
    };
    // The fixture's player already has the free character of fraction 0, so this is the second
    // one. The price index counts characters and not fractions: fraction 2 is charged entry 1.
    const Answer second = create(2);
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(Answer::Balance(second.Data().at("player").at("wallets"), 1),
              before - Economy::CharacterPrices[1]);
    const auto& characters = second.Data().at("player").at("characters");
    ASSERT_EQ(characters.size(), 2u);
    // Creating a character also selects it and takes the selection from the previous one.
    EXPECT_FALSE(characters[0].at("isSelected").get<bool>());
    EXPECT_TRUE(characters[1].at("isSelected").get<bool>());

    const Answer again = create(2);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Data().at("player").at("characters").size(), 2u)
        << "an owned fraction is selected, not bought";
    // The same expected balance as after the first creation, which shows that repeating the
    // request costs nothing.
    EXPECT_EQ(Answer::Balance(again.Data().at("player").at("wallets"), 1),
              before - Economy::CharacterPrices[1]);

    const Answer selected = _backend.Post("/api/character/select", {{"fraction", 0}}, _token);
    ASSERT_TRUE(selected.Ok());
    EXPECT_TRUE(selected.Data().at("player").at("characters")[0].at("isSelected").get<bool>());
    // Fraction 3 can be named but this player has no character of it, so selecting is forbidden.
    // Fraction 4 below is out of range and is refused as a bad request.
    EXPECT_EQ(_backend.Post("/api/character/select", {{"fraction", 3}}, _token).Code(), 403);
    EXPECT_EQ(create(4).Code(), 400);
}

}  // namespace
}  // namespace backend_tests
