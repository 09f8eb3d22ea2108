/*
 * Passes one event to three analytics services in a fixed order, each call wrapped so that an
 * exception becomes a log line and the next service still gets its turn. Player events first
 * collect their values from the stored preferences and then take the same path. Purchases go
 * straight to the social SDK without the wrapper.
 */
#include "game/services/AnalyticsManagers.h"

#include <exception>
#include <functional>

#include "engine/core/Log.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::AnalyticsManager {

namespace {

// One service's step: whatever it throws ends here as the error line.
void Guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        engine::Log::Error(std::string_view(error.what()));
    } catch (...) {
        // Reached by thrown objects not derived from std::exception, which offer no what() to log.
        engine::Log::Error("Unknown error");
    }
}

}  // namespace

void AnalyticsManagers::SendEvent(const std::string& eventName, const EventData& eventData) {
    // Capturing by reference works because Guarded runs the step before it returns.
    Guarded([&] { engine::sdk::AppMetrics::Instance().ReportEvent(eventName, eventData); });
    Guarded([&] { engine::sdk::AnalyticsService::CustomEvent(eventName, eventData); });
    Guarded([&] { engine::sdk::SocialAppEvents::LogAppEvent(eventName, std::nullopt, eventData); });
}

void AnalyticsManagers::SendPlayerEvent(const std::string& eventName) {
    EventData data;
    AppendPlayerValues(data);
    SendEvent(eventName, data);
}

void AnalyticsManagers::FbTrackPurchase(const std::string& productName, engine::sdk::Decimal price,
                                        const std::string& isoCode) {
    engine::sdk::SocialAppEvents::LogPurchase(price, isoCode, {{"mygame_packagename", productName}});
}

void AnalyticsManagers::AppendPlayerValues(EventData& eventData) {
    using Utils::ProjectPrefsV2;
    eventData.Add("playerLevel", ProjectPrefsV2::Player::Level());
    eventData.Add("playerCoinsBalance", ProjectPrefsV2::Wallet::SoftCurrency());
    // Goes out as the bare number, not as the name and number pair that EnumParam makes.
    eventData.Add("playerFraction", static_cast<int32_t>(ProjectPrefsV2::Character::Fraction()));
    eventData.Add("playerWins", ProjectPrefsV2::Player::Wins());
    eventData.Add("playerLose", ProjectPrefsV2::Player::Loses());
    eventData.Add("playerWinStreakCount", ProjectPrefsV2::Player::WinStreakCount());
}

}  // namespace Script::AnalyticsManager
