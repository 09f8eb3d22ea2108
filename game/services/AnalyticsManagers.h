#pragma once

#include <cstdint>
#include <string>

#include "engine/sdk/Analytics.h"

namespace Script::AnalyticsManager {

// The one door to the analytics services. Every event goes to all three (app metrics, the engine's
// analytics, the social SDK's app events), each tried on its own: a failing service costs one error
// line and never stops the others or the caller.
// The senders build the parameters, own values first, then AppendPlayerValues. Main thread only.
class AnalyticsManagers {
  public:
    using EventData = engine::sdk::EventParams;

    AnalyticsManagers() = delete;

    static void SendEvent(const std::string& eventName, const EventData& eventData);
    // An event that carries the six player values alone.
    static void SendPlayerEvent(const std::string& eventName);

    // The social SDK's purchase log, with the product as "mygame_packagename". A failure of the SDK
    // reaches the caller.
    static void FbTrackPurchase(const std::string& productName, engine::sdk::Decimal price,
                                const std::string& isoCode);

    // The six player values every event ends with, in this order: "playerLevel", "playerCoinsBalance",
    // "playerFraction", "playerWins", "playerLose", "playerWinStreakCount", read from the profile mirror.
    static void AppendPlayerValues(EventData& eventData);

    // An enumeration member as the services see it: its name and its number. Needs the member's
    // ToString beside its enumeration.
    template <typename E>
    static engine::sdk::EnumValue EnumParam(E value) {
        return {ToString(value), static_cast<std::int64_t>(value)};
    }
};

}  // namespace Script::AnalyticsManager
