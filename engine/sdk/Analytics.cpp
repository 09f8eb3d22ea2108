/*
 * Turns price text into exact decimals, builds ordered event parameters and stores the reports
 * made to three in-memory services. A report enters through a service's reporting call, which
 * checks the steered failure first and then appends a copy of the arguments to that service's
 * list. Each service is one shared object, so its records and its failure carry over from one test
 * to the next until ResetForTests runs.
 */
#include "engine/sdk/Analytics.h"

#include <fmt/format.h>

#include <cstdlib>
#include <stdexcept>

namespace engine::sdk {

namespace {

constexpr int MaxDigits = 18;  // every 18-digit number fits an int64 with room for the sign

// The exponent must stay within 0..18: 10^18 still fits an int64, 10^19 would overflow.
std::int64_t PowerOfTen(int exponent) {
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

// Drops trailing zero decimals so that equal numbers compare equal field by field.
Decimal Normalized(Decimal value) {
    // Stopping at scale 0 keeps whole numbers intact: {490, 2} becomes {49, 1}, {0, 2} becomes {0,
    // 0}, and {100, 0} stays as it is.
    while (value.scale > 0 && value.units % 10 == 0) {
        value.units /= 10;
        --value.scale;
    }
    return value;
}

}  // namespace

Decimal Decimal::Parse(std::string_view text) {
    const auto fail = [&]() -> Decimal {
        throw std::invalid_argument(fmt::format("Not a decimal number: \"{}\"", text));
    };
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    Decimal result;
    int digits = 0;
    bool inFraction = false;
    bool fractionHasDigit = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        // A point is accepted once and only after a digit; otherwise it falls through to the digit
        // test and fails, as in ".5" or "1.2.3".
        if (c == '.' && !inFraction && digits > 0) {
            inFraction = true;
            continue;
        }
        // The limit is tested before the digit is added, so units cannot overflow. Leading zeros
        // count towards the 18 as well.
        if (c < '0' || c > '9' || ++digits > MaxDigits) {
            return fail();
        }
        // For "4.99" units goes 4, 49, 499 while scale ends at 2.
        result.units = result.units * 10 + (c - '0');
        if (inFraction) {
            ++result.scale;
            fractionHasDigit = true;
        }
    }
    // Catches what the loop lets through: empty text, a lone sign, and a point with nothing after
    // it, such as "4.".
    if (digits == 0 || (inFraction && !fractionHasDigit)) {
        return fail();
    }
    if (negative) {
        result.units = -result.units;
    }
    return result;
}

std::string Decimal::ToString() const {
    if (scale == 0) {
        return std::to_string(units);
    }
    const std::int64_t divisor = PowerOfTen(scale);
    // The sign is printed separately because whole is 0 for small negatives: {-5, 2} gives whole 0
    // and fraction 5, padded to two digits as "-0.05".
    const std::int64_t whole = std::llabs(units) / divisor;
    const std::int64_t fraction = std::llabs(units) % divisor;
    return fmt::format("{}{}.{:0{}}", units < 0 ? "-" : "", whole, fraction, static_cast<int>(scale));
}

double Decimal::ToDouble() const {
    return static_cast<double>(units) / static_cast<double>(PowerOfTen(scale));
}

bool operator==(const Decimal& a, const Decimal& b) {
    const Decimal left = Normalized(a);
    const Decimal right = Normalized(b);
    return left.units == right.units && left.scale == right.scale;
}

std::string ParamValue::ToString() const {
    struct Writer {
        std::string operator()(std::int32_t value) const { return std::to_string(value); }
        std::string operator()(float value) const { return fmt::format("{}", value); }
        std::string operator()(bool value) const { return value ? "True" : "False"; }
        std::string operator()(const Decimal& value) const { return value.ToString(); }
        std::string operator()(const std::string& value) const { return value; }
        std::string operator()(const EnumValue& value) const { return value.name; }
    };
    return std::visit(Writer{}, _value);
}

EventParams::EventParams(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
        // Going through Add makes a repeated key in the list throw here too.
        Add(entry.first, entry.second);
    }
}

void EventParams::Add(std::string key, ParamValue value) {
    if (Contains(key)) {
        throw std::invalid_argument(
            fmt::format("An event parameter with the key \"{}\" was already added", key));
    }
    _entries.emplace_back(std::move(key), std::move(value));
}

const ParamValue* EventParams::Find(std::string_view key) const {
    for (const Entry& entry : _entries) {
        if (entry.first == key) {
            // The pointer refers into the vector, so a later Add may invalidate it.
            return &entry.second;
        }
    }
    return nullptr;
}

std::vector<std::string> EventParams::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const Entry& entry : _entries) {
        keys.push_back(entry.first);
    }
    return keys;
}

void SteerableService::ThrowIfFailing() const {
    if (_failure) {
        throw std::runtime_error(*_failure);
    }
}

AppMetrics& AppMetrics::Instance() {
    static AppMetrics instance;
    return instance;
}

void AppMetrics::ReportEvent(const std::string& name, const EventParams& params) {
    // This must come before the append so that a failing report leaves no record.
    ThrowIfFailing();
    _events.push_back({name, std::nullopt, params});
}

void AppMetrics::ResetForTests() {
    ResetSteering();
    _events.clear();
}

AnalyticsService& AnalyticsService::Instance() {
    static AnalyticsService instance;
    return instance;
}

void AnalyticsService::CustomEvent(const std::string& name, const EventParams& params) {
    AnalyticsService& service = Instance();
    service.ThrowIfFailing();
    service._events.push_back({name, std::nullopt, params});
}

void AnalyticsService::ResetForTests() {
    ResetSteering();
    _events.clear();
}

SocialAppEvents& SocialAppEvents::Instance() {
    static SocialAppEvents instance;
    return instance;
}

void SocialAppEvents::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                  const EventParams& params) {
    SocialAppEvents& service = Instance();
    service.ThrowIfFailing();
    service._events.push_back({name, valueToSum, params});
}

void SocialAppEvents::LogPurchase(Decimal amount, const std::string& currency, const EventParams& params) {
    SocialAppEvents& service = Instance();
    service.ThrowIfFailing();
    // Purchases go to their own list and do not appear in Events().
    service._purchases.push_back({amount, currency, params});
}

void SocialAppEvents::ResetForTests() {
    ResetSteering();
    _events.clear();
    _purchases.clear();
}

}  // namespace engine::sdk
