/*
 * Sends events and purchases through the static functions of AnalyticsManagers, then reads back
 * what the recording services received. Those services are singletons shared by the whole process,
 * so the fixture empties them before and after each test. The tests cover three things: one
 * failing service must not stop the others, an event's values must keep their order, and a failed
 * purchase, unlike a failed event, must throw to its caller.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/Analytics.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/ProfileEnums.h"
#include "game/services/AnalyticsManagers.h"
#include "tests/game/data/PrefsTestFixture.h"

namespace {

using engine::sdk::AnalyticsService;
using engine::sdk::AppMetrics;
using engine::sdk::Decimal;
using engine::sdk::EventParams;
using engine::sdk::RecordedEvent;
using engine::sdk::SocialAppEvents;
using Script::AnalyticsManager::AnalyticsManagers;
using Script::Utils::ProjectPrefsV2;

class AnalyticsManagersTest : public prefs_testing::PrefsTest {
  protected:
    void SetUp() override {
        PrefsTest::SetUp();
        engine::Log::SetConsoleEnabled(false);
        ResetServices();
    }
    void TearDown() override {
        ResetServices();
        PrefsTest::TearDown();
    }

    // Also called between the cases of one test, because recorded events and a failure set with
    // FailWith would otherwise carry over into the next case.
    static void ResetServices() {
        AppMetrics::Instance().ResetForTests();
        AnalyticsService::Instance().ResetForTests();
        SocialAppEvents::Instance().ResetForTests();
    }

    // What each of the three services received, in the order SendEvent calls them.
    static std::vector<const std::vector<RecordedEvent>*> Received() {
        // These point at the services' own lists, not copies. The index order matches the failing
        // flags and the services vector below, so one index means the same service in all three.
        return {&AppMetrics::Instance().Events(), &AnalyticsService::Instance().Events(),
                &SocialAppEvents::Instance().Events()};
    }
};

TEST_F(AnalyticsManagersTest, AFailingServiceCostsOneErrorLineAndTheOthersStillGetTheEvent) {
    struct Case {
        const char* name;
        std::vector<bool> failing;  // app metrics, engine analytics, social SDK
    };
    // Failing each position in turn shows that a throw stops neither the services after it nor
    // those before it. In "the first", services 1 and 2 must still hold one event each.
    const Case cases[] = {
        {"none", {false, false, false}},      {"the first", {true, false, false}},
        {"the second", {false, true, false}}, {"the last", {false, false, true}},
        {"all three", {true, true, true}},
    };
    const EventParams data{{"weaponId", 4}, {"fast", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetServices();
        // Without this, "the second" would find "service 0 is down" from the previous case ahead
        // of its own "service 1 is down".
        _log.Clear();
        const std::vector<engine::sdk::SteerableService*> services{
            &AppMetrics::Instance(), &AnalyticsService::Instance(), &SocialAppEvents::Instance()};
        std::vector<std::string> expectedErrors;
        for (std::size_t i = 0; i < services.size(); ++i) {
            if (c.failing[i]) {
                const std::string message = "service " + std::to_string(i) + " is down";
                services[i]->FailWith(message);
                // Filled in send order, so the comparison with the log also checks the order of
                // the lines. "all three" expects services 0, 1 and 2, one line each.
                expectedErrors.push_back(message);
            }
        }

        EXPECT_NO_THROW(AnalyticsManagers::SendEvent("BuyWeapon", data));

        const auto received = Received();
        for (std::size_t i = 0; i < received.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.failing[i]) {
                EXPECT_TRUE(received[i]->empty());
                continue;
            }
            // Has to be an ASSERT: calling front() on an empty vector is undefined behaviour.
            ASSERT_EQ(received[i]->size(), 1u);
            EXPECT_EQ(received[i]->front().name, "BuyWeapon");
            EXPECT_EQ(received[i]->front().params, data);
            EXPECT_FALSE(received[i]->front().valueToSum.has_value());
        }
        EXPECT_EQ(_log.Texts(engine::LogLevel::Error), expectedErrors) << "the error itself is the message";
    }
}

TEST_F(AnalyticsManagersTest, AnEventListsItsOwnValuesBeforeTheSixPlayerValues) {
    // The six player values all differ (12, 3400, 3 for England, 21, 8, 5), so two swapped fields
    // cannot pass unnoticed.
    ProjectPrefsV2::Player::SetLevel(12);
    ProjectPrefsV2::Wallet::SetSoftCurrency(3400);
    ProjectPrefsV2::Character::SetFraction(Script::Enums::Fraction::England);
    ProjectPrefsV2::Player::SetWins(21);
    ProjectPrefsV2::Player::SetLoses(8);
    ProjectPrefsV2::Player::SetWinStreakCount(5);

    AnalyticsManagers::EventData data{
        {"productKey", "coins_pack_2"},
        {"localizedPriceString", "4,99 EUR"},
        {"localizedPrice", Decimal::Parse("4.99")},
        {"profitType", AnalyticsManagers::EnumParam(Script::IAp::ProfitType::Currency)},
        {"profitCount", 2500.f},
    };
    // Adds to data in place, so it has to run after the event's own five values are listed and
    // before the send.
    AnalyticsManagers::AppendPlayerValues(data);
    AnalyticsManagers::SendEvent("PurchaseCompleted", data);

    ASSERT_EQ(SocialAppEvents::Instance().Events().size(), 1u);
    const EventParams& sent = SocialAppEvents::Instance().Events()[0].params;
    // Compared as a vector, so position counts: five own keys, then six player keys.
    EXPECT_EQ(sent.Keys(),
              (std::vector<std::string>{"productKey", "localizedPriceString", "localizedPrice", "profitType",
                                        "profitCount", "playerLevel", "playerCoinsBalance", "playerFraction",
                                        "playerWins", "playerLose", "playerWinStreakCount"}));
    // Decimal{499, 2} is 499 with two decimal places, the same 4.99 that was parsed from text
    // above. The profit type carries both its name and its number.
    const EventParams expected{
        {"productKey", "coins_pack_2"},
        {"localizedPriceString", "4,99 EUR"},
        {"localizedPrice", Decimal{499, 2}},
        {"profitType", engine::sdk::EnumValue{"Currency", 2}},
        {"profitCount", 2500.f},
        {"playerLevel", 12},
        {"playerCoinsBalance", 3400},
        {"playerFraction", 3},
        {"playerWins", 21},
        {"playerLose", 8},
        {"playerWinStreakCount", 5},
    };
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(sent.Find("playerFraction")->Is<std::int32_t>()) << "the fraction goes as its number";
}

TEST_F(AnalyticsManagersTest, APurchaseIsLoggedWithThePackageNameAndItsFailureReachesTheCaller) {
    AnalyticsManagers::FbTrackPurchase("coins_pack_2", Decimal::Parse("4.99"), "EUR");
    ASSERT_EQ(SocialAppEvents::Instance().Purchases().size(), 1u);
    const engine::sdk::RecordedPurchase& purchase = SocialAppEvents::Instance().Purchases()[0];
    EXPECT_EQ(purchase.amount, (Decimal{499, 2}));
    EXPECT_EQ(purchase.currency, "EUR");
    EXPECT_EQ(purchase.params, (EventParams{{"mygame_packagename", "coins_pack_2"}}));
    EXPECT_TRUE(SocialAppEvents::Instance().Events().empty()) << "a purchase is no app event";

    // Set only after one purchase has succeeded, so the final count of 1 proves that the failing
    // call recorded nothing. The exception itself is the report here, hence no error line is
    // expected in the log.
    SocialAppEvents::Instance().FailWith("sdk not initialised");
    EXPECT_THROW(AnalyticsManagers::FbTrackPurchase("coins_pack_2", Decimal{499, 2}, "EUR"),
                 std::runtime_error);
    EXPECT_TRUE(_log.Texts(engine::LogLevel::Error).empty());
    EXPECT_EQ(SocialAppEvents::Instance().Purchases().size(), 1u);
}

}  // namespace
