/*
 * Pins down the value types that analytics events are built from and the service that records
 * them. Decimal text becomes integer units plus a count of decimal places, parameter lists are
 * built and searched by key, and a report either lands in the service's event list or throws. The
 * service is one shared instance, so its test resets it before and after use, while the other
 * tests work on local values.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sdk/Analytics.h"

namespace {

using engine::sdk::Decimal;
using engine::sdk::EventParams;
using engine::sdk::ParamValue;

TEST(AnalyticsDecimalTest, TextsReadExactlyAndWriteBackWithTheirScale) {
    struct Case {
        const char* text;
        Decimal value;
        const char* written;
    };
    // A value is units divided by ten to the power of scale: "12.50" is 1250 with scale 2, so its
    // trailing zero survives the round trip, while the plus sign of "+0.5" is dropped.
    const Case cases[] = {
        {"4.99", {499, 2}, "4.99"},
        {"-3", {-3, 0}, "-3"},
        {"+0.5", {5, 1}, "0.5"},
        {"0.05", {5, 2}, "0.05"},
        {"-0.07", {-7, 2}, "-0.07"},
        {"12.50", {1250, 2}, "12.50"},
        {"999999999999999999", {999999999999999999, 0}, "999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal parsed = Decimal::Parse(c.text);
        EXPECT_EQ(parsed.units, c.value.units);
        EXPECT_EQ(parsed.scale, c.value.scale);
        EXPECT_EQ(parsed.ToString(), c.written);
    }
    EXPECT_DOUBLE_EQ(Decimal::Parse("4.99").ToDouble(), 4.99);
    // Equality compares the numbers, not the fields: 49 at scale 1 equals 490 at scale 2.
    EXPECT_EQ(Decimal::Parse("4.9"), Decimal::Parse("4.90")) << "equal numbers, other scales";
    EXPECT_NE(Decimal::Parse("4.9"), Decimal::Parse("4.09"));
    EXPECT_NE(Decimal::Parse("-1"), Decimal::Parse("1"));
}

TEST(AnalyticsDecimalTest, AnythingButADecimalNumberIsRefused) {
    // A point needs digits on both sides, spaces are not trimmed, and nineteen digits are too many
    // where eighteen still parse.
    for (const char* text :
         {"", "-", ".5", "5.", "4,99", "1.2.3", " 1", "1e3", "abc", "1234567890123456789"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Decimal::Parse(text), std::invalid_argument);
    }
}

TEST(AnalyticsParamsTest, ParametersKeepTheirOrderTheirTypeAndNeverAKeyTwice) {
    EventParams params{{"b", 1}, {"a", 2.5f}, {"c", true}, {"d", "text"}};
    params.Add("e", engine::sdk::EnumValue{"TeamMatch", 2});
    EXPECT_EQ(params.Keys(), (std::vector<std::string>{"b", "a", "c", "d", "e"}));
    EXPECT_TRUE(params.Find("b")->Is<std::int32_t>());
    EXPECT_TRUE(params.Find("a")->Is<float>());
    EXPECT_TRUE(params.Find("c")->Is<bool>());
    EXPECT_EQ(params.Find("d")->As<std::string>(), "text");
    EXPECT_EQ(params.Find("z"), nullptr);
    EXPECT_EQ(params.Find("e")->ToString(), "TeamMatch");
    EXPECT_EQ(params.Find("c")->ToString(), "True");

    // A refused duplicate must leave the list untouched, hence the checks on value and size after
    // the throw.
    EXPECT_THROW(params.Add("a", 3), std::invalid_argument);
    EXPECT_EQ(params.Find("a")->As<float>(), 2.5f) << "the first value stays";
    EXPECT_EQ(params.Size(), 5u);
    // The same five entries with the first two swapped, so order alone makes the lists differ.
    EXPECT_NE(params, (EventParams{{"a", 2.5f},
                                   {"b", 1},
                                   {"c", true},
                                   {"d", "text"},
                                   {"e", engine::sdk::EnumValue{"TeamMatch", 2}}}))
        << "order is part of the event";
}

TEST(AnalyticsServiceTest, AFailingServiceRecordsNothingUntilItIsReset) {
    auto& service = engine::sdk::AppMetrics::Instance();
    service.ResetForTests();
    service.FailWith("offline");
    EXPECT_THROW(service.ReportEvent("LevelUp", {}), std::runtime_error);
    EXPECT_TRUE(service.Events().empty());
    service.ResetForTests();
    EXPECT_FALSE(service.IsFailing());
    service.ReportEvent("LevelUp", {{"x", 1}});
    ASSERT_EQ(service.Events().size(), 1u);
    EXPECT_EQ(service.Events()[0].name, "LevelUp");
    service.ResetForTests();
}

}  // namespace
