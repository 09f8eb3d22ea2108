// Store purchases from the hangar's shop through the store stand-in, reported to the real game-backend:
// granted once, resent at the next start when the first report was lost, dropped when it can never be
// granted.

#include <string>

#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/hangar/UiScreenShopV2.h"
#include "game/services/InApPurchaseSuccess.h"
#include "game/services/OnPurchaseResultExecutor.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using Script::Content::HangarShopPath;
using Script::Utils::ProjectPrefsV2;

// Adds to the hangar scene a way into the shop and a one-line view of the purchase table, so that
// a test can hold what the client shows against what the backend stored.
class StorePurchaseTest : public hangar_testing::HangarSceneTest {
  protected:
    // A failed assertion here leaves only this helper, not the test that called it; the test's
    // next steps still run.
    void OpenShop() {
        OpenHangar();
        Click(MainMenu("ButtonShop"));
        ASSERT_TRUE(Shown(HangarShopPath));
    }
    // Joins the row count and the product keys, as "1 game_currency_gold_300". group_concat over
    // no rows is NULL, and NULL would swallow the whole text, so coalesce makes it empty: a
    // profile without purchases reads "0 " with the space kept.
    std::string Purchases() const {
        return Query(
            "SELECT count(*) || ' ' || coalesce(group_concat(product_key), '') FROM purchase WHERE "
            "profile_id = $profile");
    }
    static constexpr const char* GoldButton = "Buy_game_currency_gold_300";
};

TEST_F(StorePurchaseTest, APurchaseIsGrantedOnceAndTheHangarRedraws) {
    OpenShop();
    ClickUntil(Path(HangarShopPath, GoldButton), [&] { return InMainMenu(); });
    EXPECT_EQ(Purchases(), "1 game_currency_gold_300");
    // Index 2 is the balance that the header shows as HardCurrency, so the same 300 is checked on
    // the server and on the screen.
    EXPECT_EQ(ServerBalances()[2], 300);
    EXPECT_TRUE(QueuedReports().empty());
    EXPECT_EQ(Text(Path(Script::Content::HangarHeaderPath, "HardCurrency")), "300");
    EXPECT_EQ(MirrorState(), ServerState());
    EXPECT_TRUE(_log.Contains("[OnPurchaseResultExecutor] Buy product game_currency_gold_300 success."));
    EXPECT_FALSE(_log.Contains("rc1.")) << "a receipt was logged";

    // Fatal, because back() below needs an event in the list; it also takes the purchase event to
    // be the latest one.
    ASSERT_EQ(EventCount("PurchaseCompleted"), 1);
    const auto& event = engine::sdk::AppMetrics::Instance().Events().back();
    EXPECT_EQ(event.params.Find("productKey")->ToString(), "game_currency_gold_300");
    EXPECT_EQ(event.params.Find("profitType")->ToString(), "Currency");
    EXPECT_FLOAT_EQ(event.params.Find("profitCount")->As<float>(), 300.f);
    EXPECT_EQ(event.params.Find("localizedPrice")->As<engine::sdk::Decimal>(),
              engine::sdk::Decimal::Parse("2.99"));
    const auto& purchases = engine::sdk::SocialAppEvents::Instance().Purchases();
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases.front().currency, "840");
    EXPECT_EQ(purchases.front().amount, engine::sdk::Decimal::Parse("2.99"));
}

TEST_F(StorePurchaseTest, AReportCutOffByAQuitIsGrantedAtTheNextStart) {
    engine::GameObject::Create("Quit").AddComponent<Script::Managers::GlobalCancellationToken>();
    // Today's gift taken first: the main menu shown again at the end would take it while the profile
    // reloads.
    ASSERT_TRUE(Await(Provider().ApplyDailyReward()));
    OpenShop();
    // Stopped before the click, so that the store can finish the purchase while its report finds
    // no backend.
    _backend.Stop();
    Click(Path(HangarShopPath, GoldButton));
    PumpFor(1.5);
    engine::Application::Quit();
    PumpFor(0.5);
    // The store counts the purchase as completed while its report still waits in the queue; the
    // next start has to resolve exactly this pair of states.
    ASSERT_EQ(QueuedReports().size(), 1u);
    EXPECT_EQ(engine::sdk::InAppStore::Instance().Completed().size(), 1u);
    _backend.Start();
    // The backend runs again but holds no purchase yet, so the row found after the restart comes
    // from the resent report.
    EXPECT_EQ(Purchases(), "0 ");

    RestartClient();
    ASSERT_TRUE(Await(Provider().GetProfile(true)));
    EXPECT_TRUE(QueuedReports().empty());
    EXPECT_EQ(Purchases(), "1 game_currency_gold_300");
    EXPECT_EQ(ServerBalances()[2], 300);
    EXPECT_EQ(MirrorState(), ServerState());

    // A second start with an empty queue: a report sent once more and granted again would raise
    // the count to 2.
    RestartClient();
    ASSERT_TRUE(Await(Provider().GetProfile(true)));
    EXPECT_EQ(Purchases(), "1 game_currency_gold_300") << "granted once";
}

TEST_F(StorePurchaseTest, AReceiptTheBackendNeverGrantsIsDropped) {
    engine::sdk::InAppStore::Instance().SetSecret("not-the-backends-secret");
    OpenShop();
    // The main menu comes back after a refused receipt too, so its return only ends the wait; the
    // checks on the server tell the outcome.
    ClickUntil(Path(HangarShopPath, GoldButton), [&] { return InMainMenu(); });
    EXPECT_TRUE(QueuedReports().empty());
    EXPECT_EQ(Purchases(), "0 ");
    EXPECT_EQ(ServerBalances()[2], 0);
    EXPECT_EQ(EventCount("PurchaseCompleted"), 0);
    EXPECT_TRUE(_log.Contains("[ProfileProvider] [InApPurchaseSuccess] dropped"));
}

TEST_F(StorePurchaseTest, AStoreFailureIsLoggedAndReturnsToTheMainMenu) {
    engine::sdk::InAppStore::Instance().FailNextPurchase("UserCancelled");
    OpenShop();
    // Nothing is pumped between this click and the checks, so the failure has to be handled within
    // what Click itself runs.
    Click(Path(HangarShopPath, GoldButton));
    EXPECT_TRUE(_log.Contains(
        "[OnPurchaseResultExecutor] Buy product game_currency_gold_300 fail. Reason: UserCancelled."));
    EXPECT_TRUE(InMainMenu());
    EXPECT_EQ(Purchases(), "0 ");
}

TEST_F(StorePurchaseTest, WithoutTheMainMenuSwitchTheShopStaysOpen) {
    OpenShop();
    _ui.Get<Script::IAp::OnPurchaseResultExecutor>(Script::Content::HangarRootName).ChangeUiToMainMenu =
        false;
    Click(Path(HangarShopPath, GoldButton));
    // With the switch off no main menu will come to wait for, so the balance on the server is the
    // sign that the purchase went through.
    ASSERT_TRUE(PumpUntil([&] { return ServerBalances()[2] == 300; }));
    // Leaves a late screen change time to happen before the shop is looked for.
    PumpFor(0.5);
    EXPECT_TRUE(Shown(HangarShopPath));
}

TEST_F(StorePurchaseTest, APlatformWithoutStoreIdsOffersNoPurchase) {
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    OpenShop();
    // The panel stands without its buttons: only the offers are left out, not this part of the
    // shop.
    EXPECT_TRUE(Shown(Path(HangarShopPath, "PanelVip")));
    EXPECT_FALSE(_ui.Exists(Path(HangarShopPath, "PanelVip/Buy_vip_7")));
    EXPECT_FALSE(_ui.Exists(Path(HangarShopPath, GoldButton)));

    // A result for a store id that is no product here is logged and never reported.
    AwaitDone(Script::IAp::InApPurchaseSuccess::Success("vip_7", "$7.99", engine::sdk::Decimal::Parse("7.99"),
                                                        "USD", Receipt("vip_7")));
    EXPECT_TRUE(_log.Contains(
        "[InApPurchaseSuccess] Success(). Can't find product with key 'vip_7' for platform 'IPhonePlayer'."));
    EXPECT_TRUE(QueuedReports().empty());
    EXPECT_EQ(Purchases(), "0 ");
}

}  // namespace
