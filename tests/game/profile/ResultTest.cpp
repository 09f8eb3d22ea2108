/*
 * Checks how records fill themselves from dictionaries and how Result tells success, failure and
 * network trouble apart. Sample calls SetProperty once for each of its properties, and the tests
 * pass dictionaries to Fill and look at what changed. The Result tests build values from a
 * dictionary or through Success and Failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/LogCapture.h"
#include "game/profile/Result.h"
#include "game/profile/ResultError.h"

namespace {

using Script::Profile::Deserializable;
using Script::Profile::Result;
using Script::Profile::ResultError;

// A dictionary-filled record as the legacy records are: every kind of property SetProperty knows.
class Sample : public Deserializable {
  public:
    // A start other than 0 tells a property left alone from one that was reset.
    int Count = -7;
    std::string Name = "unset";
    bool Flag = false;
    std::optional<ResultError> Nested;
    std::optional<std::vector<int>> List;

    // Deserialize is protected, so this opens it to the tests.
    void Fill(const Dictionary& dictionary) { Deserialize(dictionary); }

  protected:
    void Deserialize(const Dictionary& dictionary) override {
        SetProperty<int>([this](int v) { Count = v; }, "count", dictionary);
        SetProperty<std::string>([this](std::string v) { Name = std::move(v); }, "name", dictionary);
        SetProperty<bool>([this](bool v) { Flag = v; }, "flag", dictionary);
        SetProperty<ResultError>([this](ResultError v) { Nested = std::move(v); }, "nested", dictionary);
        SetProperty<std::vector<int>>([this](std::vector<int> v) { List = std::move(v); }, "list",
                                      dictionary);
    }
};

TEST(Deserializable, IntsComeFromNumbersOfAnyKindAndFromNumericText) {
    // Fractions are cut toward zero: -7.9 gives -7, where rounding down would give -8. Text may
    // carry a sign.
    const struct {
        nlohmann::json value;
        int expected;
    } cases[] = {{12, 12}, {-3, -3}, {7.9, 7}, {-7.9, -7}, {"42", 42}, {"+5", 5}, {"-8", -8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        Sample sample;
        sample.Fill({{"count", c.value}});
        EXPECT_EQ(sample.Count, c.expected);
    }
}

TEST(Deserializable, AValueThatDoesNotConvertIsLoggedAndLeavesThePropertyAsItWas) {
    // Has to exist before Fill so that the errors are captured.
    engine::testing::LogCapture log;
    Sample sample;
    // Conversion works one way: numeric text can become an int, but the number 5 does not become
    // text.
    sample.Fill({{"count", "twelve"}, {"name", 5}, {"flag", true}});
    EXPECT_EQ(sample.Count, -7);
    EXPECT_EQ(sample.Name, "unset");
    EXPECT_TRUE(sample.Flag);  // the others still arrive
    const auto errors = log.Texts(engine::LogLevel::Error);
    // Fatal because the entries are indexed below. They follow the order of the SetProperty calls,
    // count before name.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], ::testing::StartsWith("[Deserializable] [SetProperty] "));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("; key = count; obj = twelve "));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("Sample"));
    EXPECT_THAT(errors[1], ::testing::HasSubstr("; key = name; obj = 5 "));
}

TEST(Deserializable, MissingKeysChangeNothingAndDictionariesFillNestedRecords) {
    Sample sample;
    sample.Fill(nlohmann::json::object());
    EXPECT_EQ(sample.Count, -7);
    EXPECT_FALSE(sample.Nested.has_value());

    // The nested code arrives as the text "909" and still becomes the number 909.
    sample.Fill({{"nested", {{"code", "909"}, {"developerMsg", "d"}, {"userMsg", "u"}}}, {"list", {1, 2}}});
    ASSERT_TRUE(sample.Nested.has_value());
    EXPECT_EQ(*sample.Nested, ResultError(909, "d", "u"));
    EXPECT_EQ(sample.List, std::vector<int>({1, 2}));

    // A dictionary for a property that is no Deserializable is not handed over.
    Sample other;
    other.Fill({{"name", {{"a", 1}}}});
    EXPECT_EQ(other.Name, "unset");
}

TEST(Result, FromDictionaryFillsDataAndError) {
    // A null error counts as no error, just as the missing data below counts as no data.
    const auto success = Result<int>::FromDictionary({{"data", 5}, {"error", nullptr}});
    EXPECT_EQ(success.Data, 5);
    EXPECT_FALSE(success.Error.has_value());
    EXPECT_FALSE(success.IsNetworkProblem());

    const auto failed = Result<std::string>::FromDictionary(
        {{"error", {{"code", -104}, {"developerMsg", "d"}, {"userMsg", "u"}}}});
    EXPECT_FALSE(failed.Data.has_value());
    ASSERT_TRUE(failed.Error.has_value());
    EXPECT_EQ(failed.Error->Code, -104);
    EXPECT_TRUE(failed.IsNetworkProblem());
}

TEST(Result, OnlyNegativeCodesAreNetworkProblems) {
    for (const int code : {-111, -1}) {
        EXPECT_TRUE(Result<int>::Failure(ResultError(code, "", "")).IsNetworkProblem()) << code;
    }
    // Zero is the boundary and is not a network problem; -1 above is.
    for (const int code : {0, 404, 909}) {
        EXPECT_FALSE(Result<int>::Failure(ResultError(code, "", "")).IsNetworkProblem()) << code;
    }
    EXPECT_FALSE(Result<int>::Success(1).IsNetworkProblem());
}

TEST(ResultError, ToStringPutsEachPartOnItsOwnLine) {
    // The code, 3, does not appear in the text, and the last part ends with a newline too.
    EXPECT_EQ(ResultError(3, "dev text", "user text").ToString(), "Ошибка\ndev text\nuser text\n");
}

}  // namespace
