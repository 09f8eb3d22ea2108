#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// Stand-ins for the three analytics services a mobile game reports to: an app-metrics SDK, the engine's
// own analytics service and the social network SDK's app events. None of them sends anything: each
// records what it was given, in order, so tests and the headless run's report can read it, and each can
// be steered to throw from its reporting call, as a broken SDK would. Main thread only.
namespace engine::sdk {

// An exact decimal number, the way store prices are handed around: `units` / 10^`scale`, so 4.99 is
// {499, 2}; the scale is at most 18. Two decimals are equal when they are the same number (4.9 equals
// 4.90).
struct Decimal {
    std::int64_t units = 0;
    std::uint8_t scale = 0;

    // "4.99", "-3", "0.5": an optional sign, digits, and an optional "." followed by digits. Anything
    // else, or more than 18 digits, throws std::invalid_argument.
    static Decimal Parse(std::string_view text);

    // The digits with exactly `scale` decimals: {499, 2} is "4.99", {5, 0} is "5".
    std::string ToString() const;
    double ToDouble() const;

    friend bool operator==(const Decimal& a, const Decimal& b);
};

// A member of one of the game's enumerations: the services see it as its name and its number.
struct EnumValue {
    std::string name;
    std::int64_t number = 0;

    friend bool operator==(const EnumValue&, const EnumValue&) = default;
};

// One boxed parameter value. Built only from the exact types below: a double or a 64-bit integer does
// not compile, so the type a service receives is always the one the sender meant.
class ParamValue {
  public:
    using Variant = std::variant<std::int32_t, float, bool, Decimal, std::string, EnumValue>;

    ParamValue(std::int32_t value) : _value(value) {}
    ParamValue(float value) : _value(value) {}
    ParamValue(bool value) : _value(value) {}
    ParamValue(Decimal value) : _value(value) {}
    ParamValue(std::string value) : _value(std::move(value)) {}
    ParamValue(const char* value) : _value(std::string(value)) {}
    ParamValue(EnumValue value) : _value(std::move(value)) {}
    template <typename T>
    ParamValue(T) = delete;

    const Variant& Value() const { return _value; }
    template <typename T>
    bool Is() const {
        return std::holds_alternative<T>(_value);
    }
    // Throws std::bad_variant_access when the value is of another type.
    template <typename T>
    const T& As() const {
        return std::get<T>(_value);
    }

    // For reports: numbers as written, bools as "True"/"False", an enumeration value by its name.
    std::string ToString() const;

    friend bool operator==(const ParamValue&, const ParamValue&) = default;

  private:
    Variant _value;
};

// The parameters of one event, in the order they were added: the services receive them in that order.
class EventParams {
  public:
    using Entry = std::pair<std::string, ParamValue>;

    EventParams() = default;
    EventParams(std::initializer_list<Entry> entries);

    // A key that is already present throws std::invalid_argument: an event never carries a key twice.
    void Add(std::string key, ParamValue value);

    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Null when absent.
    const ParamValue* Find(std::string_view key) const;
    std::vector<std::string> Keys() const;

    std::size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

    friend bool operator==(const EventParams&, const EventParams&) = default;

  private:
    std::vector<Entry> _entries;
};

// What a stand-in service received: one reported event.
struct RecordedEvent {
    std::string name;
    std::optional<float> valueToSum;  // only the social SDK's app events carry one
    EventParams params;
};

struct RecordedPurchase {
    Decimal amount;
    std::string currency;
    EventParams params;
};

// The steering every stand-in shares: while a failure is set, each reporting call throws
// std::runtime_error with that message and records nothing.
class SteerableService {
  public:
    void FailWith(std::string message) { _failure = std::move(message); }
    void StopFailing() { _failure.reset(); }
    bool IsFailing() const { return _failure.has_value(); }

  protected:
    void ThrowIfFailing() const;
    void ResetSteering() { _failure.reset(); }

  private:
    std::optional<std::string> _failure;
};

// The app-metrics SDK, reached through its shared instance.
class AppMetrics : public SteerableService {
  public:
    static AppMetrics& Instance();

    void ReportEvent(const std::string& name, const EventParams& params);

    const std::vector<RecordedEvent>& Events() const { return _events; }
    void ResetForTests();

  private:
    AppMetrics() = default;
    std::vector<RecordedEvent> _events;
};

// The engine's analytics service.
class AnalyticsService : public SteerableService {
  public:
    static AnalyticsService& Instance();

    // Static like the engine's call; reports to Instance().
    static void CustomEvent(const std::string& name, const EventParams& params);

    const std::vector<RecordedEvent>& Events() const { return _events; }
    void ResetForTests();

  private:
    AnalyticsService() = default;
    std::vector<RecordedEvent> _events;
};

// The social network SDK's app events and purchase log.
class SocialAppEvents : public SteerableService {
  public:
    static SocialAppEvents& Instance();

    static void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                            const EventParams& params);
    static void LogPurchase(Decimal amount, const std::string& currency, const EventParams& params);

    const std::vector<RecordedEvent>& Events() const { return _events; }
    const std::vector<RecordedPurchase>& Purchases() const { return _purchases; }
    void ResetForTests();

  private:
    SocialAppEvents() = default;
    std::vector<RecordedEvent> _events;
    std::vector<RecordedPurchase> _purchases;
};

}  // namespace engine::sdk
