// Buying a fraction's character through the selection screen, the fraction buttons of the main menu and the
// shop's money gates, against the real game-backend.

#include <string>
#include <vector>

#include "backend/rules/Economy.h"
#include "game/hangar/UiScreenSelectFraction.h"
#include "game/hangar/UiScreenShopV2.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using backend::rules::Economy;
using Script::Content::HangarSelectFractionPath;
using Script::Content::HangarShopPath;
using Script::Ui::Screens::HangarUiScreens::UiScreenSelectFraction;
using Script::Ui::Screens::HangarUiScreens::UiScreenShopV2;
using Script::Utils::ProjectPrefsV2;

// These tests buy and switch characters through the selection screen and the main menu, and check
// when the shop opens instead. Prices on the cards are compared with the backend's Economy table,
// and results are read back from its database. The wallet and settings in ProjectPrefsV2 are the
// client's own mirror: a test changes them to reach a state such as too little money while the
// server's data stays as it was. Tests that complete a purchase or a switch therefore compare both
// sides.
class FractionAndShopScreenTest : public hangar_testing::HangarSceneTest {
  protected:
    // Gives entries such as "Usa:free", or the name with the price text when a price is shown.
    // Absent and hidden cards are left out, and the order is that of the fixed list, so a test can
    // compare the whole vector.
    std::vector<std::string> CardsShown() const {
        std::vector<std::string> cards;
        for (const char* fraction : {"Germany", "Usa", "Ussr", "England"}) {
            const std::string card = Path(HangarSelectFractionPath, std::string("Cards/Card_") + fraction);
            if (_ui.Exists(card) && Shown(card)) {
                cards.push_back(fraction + std::string(":") +
                                (Shown(card + "/Price") ? Text(card + "/Price") : "free"));
            }
        }
        return cards;
    }
    // The inner query sorts the numbers, so Germany and Usa read "0 1" whichever was bought first.
    std::string ServerFractions() const {
        return Query(
            "SELECT group_concat(fraction, ' ') FROM (SELECT fraction FROM profile_character WHERE "
            "profile_id = $profile ORDER BY fraction)");
    }
    std::string SelectedFraction() const {
        return Query("SELECT fraction FROM profile_character WHERE profile_id = $profile AND is_selected");
    }
};

TEST_F(FractionAndShopScreenTest, ASecondCharacterIsBoughtAtTheServersPriceAndCanBeSwitchedTo) {
    OpenHangar();
    EXPECT_TRUE(Shown(MainMenu("ChangeCharacter_Germany")));
    EXPECT_FALSE(Shown(MainMenu("ChangeCharacter_Usa"))) << "not owned yet";
    EXPECT_TRUE(Shown(MainMenu("ChangeCharacter_Germany/Selected")));

    Click(MainMenu("BuyNewCharacter"));
    ASSERT_TRUE(Shown(HangarSelectFractionPath));
    EXPECT_EQ(Text(Path(HangarSelectFractionPath, "Header")), L("choose_fraction"));
    EXPECT_TRUE(Shown(Path(HangarSelectFractionPath, "ButtonCancel")));
    // The index is the number of characters already owned: with Germany alone the next one costs
    // CharacterPrices[1], whichever fraction is chosen.
    const std::string price = std::to_string(Economy::CharacterPrices[1]);
    EXPECT_EQ(CardsShown(), (std::vector<std::string>{"Usa:" + price, "Ussr:" + price, "England:" + price}));

    const int32_t soft = ServerBalances()[0];
    ClickUntil(Path(HangarSelectFractionPath, "Cards/Card_Usa/ButtonBuy"), [&] { return InMainMenu(); });
    EXPECT_EQ(ServerFractions(), "0 1");
    EXPECT_EQ(ServerBalances()[0], soft - Economy::CharacterPrices[1]);
    EXPECT_EQ(EventCount("SelectFraction"), 1);
    EXPECT_TRUE(Shown(MainMenu("ChangeCharacter_Usa/Selected")));
    EXPECT_TRUE(Shown(MainMenu("ChangeCharacter_Germany/Deselected")));

    // The server's row and the redrawn button change at different moments, so each has its own
    // wait before mirror and server are compared.
    ClickUntil(MainMenu("ChangeCharacter_Germany"), [&] { return SelectedFraction() == "0"; });
    ASSERT_TRUE(PumpUntil([&] { return Shown(MainMenu("ChangeCharacter_Germany/Selected")); }));
    EXPECT_EQ(MirrorState(), ServerState());

    // With two fractions the next card is priced by the third setting.
    Click(MainMenu("BuyNewCharacter"));
    const std::string third = std::to_string(Economy::CharacterPrices[2]);
    EXPECT_EQ(CardsShown(), (std::vector<std::string>{"Ussr:" + third, "England:" + third}));
}

TEST_F(FractionAndShopScreenTest, ACardTheBalanceDoesNotCoverOpensTheShopAndSendsNothing) {
    OpenHangar();
    // One coin short is the smallest failing balance. Only the mirror is lowered, so it is the
    // client's own check that has to stop the purchase.
    ProjectPrefsV2::Wallet::SetSoftCurrency(Economy::CharacterPrices[1] - 1);
    Click(MainMenu("BuyNewCharacter"));
    // Taken after the selection screen has opened, so any difference later could come only from
    // the click on the card.
    const std::vector<std::string> rows = ServerRows();
    Click(Path(HangarSelectFractionPath, "Cards/Card_Ussr/ButtonBuy"));
    // Gives a request sent by mistake time to reach the backend before its rows are compared.
    PumpFor(0.5);
    EXPECT_TRUE(Shown(HangarShopPath));
    EXPECT_FALSE(Shown(HangarSelectFractionPath));
    EXPECT_EQ(ServerRows(), rows);
    EXPECT_EQ(EventCount("SelectFraction"), 0);
}

TEST_F(FractionAndShopScreenTest, TheMoneyGatesAnswerByTheBalance) {
    OpenHangar();
    ProjectPrefsV2::Wallet::SetSoftCurrency(500);
    ProjectPrefsV2::Wallet::SetHardCurrency(20);
    // A balance equal to the price is enough, and a positive answer leaves the shop closed.
    EXPECT_TRUE(UiScreenShopV2::IsEnoughSoft(500));
    EXPECT_TRUE(UiScreenShopV2::IsEnoughHard(20));
    EXPECT_FALSE(Shown(HangarShopPath));
    // A negative answer also opens the shop: 21 against a balance of 20 is the first amount that
    // does so.
    EXPECT_FALSE(UiScreenShopV2::IsEnoughHard(21));
    EXPECT_TRUE(Shown(HangarShopPath));
    // The shop must be closed again, or the last check would pass on the opening caused by the
    // hard currency gate.
    Click(Path(HangarShopPath, "ButtonBack"));
    EXPECT_FALSE(UiScreenShopV2::IsEnoughSoft(501));
    EXPECT_TRUE(Shown(HangarShopPath));
}

TEST_F(FractionAndShopScreenTest, TheShopLabelsItsButtonsAndOffersVipOnlyWithoutIt) {
    OpenHangar();
    Click(MainMenu("ButtonShop"));
    ASSERT_TRUE(Shown(HangarShopPath));
    EXPECT_TRUE(Shown(Path(HangarShopPath, "PanelVip")));
    EXPECT_EQ(Text(Path(HangarShopPath, "PanelVip/Days")), "7 " + L("days"));
    EXPECT_EQ(Text(Path(HangarShopPath, "PanelVip/Buy_vip_7/Text")), L("buy"));
    EXPECT_EQ(Text(Path(HangarShopPath, "Buy_game_currency_gold_300/Text")), L("buy"));

    ProjectPrefsV2::Player::SetVip7ExpirationSeconds(3600);
    // Leaving and reopening makes the shop decide about the VIP panel again, now with time left on
    // it.
    Click(Path(HangarShopPath, "ButtonBack"));
    Click(MainMenu("ButtonShop"));
    EXPECT_FALSE(Shown(Path(HangarShopPath, "PanelVip")));
}

// Settings that count as loaded but came without the characters' prices, and settings not loaded at all.
TEST_F(FractionAndShopScreenTest, WithoutTheServersPricesEveryFurtherCharacterCostsAThousand) {
    // Clearing the prices keeps the loaded flag set, which the next line confirms, so this case
    // stays apart from the unloaded one below. The price function is static and is called here
    // without opening the hangar.
    ProjectPrefsV2::Settings::SetCharacters(std::nullopt);
    ASSERT_TRUE(ProjectPrefsV2::Settings::IsLoaded());
    EXPECT_EQ(UiScreenSelectFraction::GetPriceByCharacterNumber(false),
              UiScreenSelectFraction::PriceWithoutSettings);
    // Passing true gives 0 even though no prices are present, so the fallback price applies only
    // to the false case.
    EXPECT_EQ(UiScreenSelectFraction::GetPriceByCharacterNumber(true), 0);
    ProjectPrefsV2::Settings::SetIsLoaded(false);
    EXPECT_EQ(UiScreenSelectFraction::GetPriceByCharacterNumber(false),
              UiScreenSelectFraction::PriceWithoutSettings);
}

}  // namespace
