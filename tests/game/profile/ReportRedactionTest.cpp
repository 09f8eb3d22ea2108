/*
 * Checks that ReportRedaction::Redact replaces the values of secret keys with a marker and leaves
 * the rest of a report as it was. The table compares whole output texts for plain JSON, JSON
 * nested in strings and free text, and a second test covers non-ASCII content.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/profile/ReportRedaction.h"

namespace {

using Script::Profile::ReportRedaction;

struct RedactionCase {
    const char* name;
    const char* text;
    const char* expected;
};

TEST(ReportRedaction, SecretValuesGoWhereverTheySit) {
    // Keys match exactly, so Token and mytoken are left alone. A number is replaced by a string: 5
    // becomes "[redacted]". Inside escaped JSON the backslashes before the quotes stay, which
    // keeps the outer text valid. A value cut off before its closing quote is replaced up to the
    // end, and no quote is added.
    const RedactionCase cases[] = {
        {"empty", "", ""},
        {"nothing secret", R"({"name":"ALPHA","level":3})", R"({"name":"ALPHA","level":3})"},
        {"social login", R"({"accessToken":"a1","userId":"u","clientToken":"c1"})",
         R"({"accessToken":"[redacted]","userId":"u","clientToken":"[redacted]"})"},
        {"purchase", R"({"key":"k","receipt":"{\"store\":1}","id":"x"})",
         R"({"key":"k","receipt":"[redacted]","id":"x"})"},
        {"nested and in arrays", R"({"data":{"token":"t","list":[{"token":5}]},"success":true})",
         R"({"data":{"token":"[redacted]","list":[{"token":"[redacted]"}]},"success":true})"},
        {"JSON inside a JSON text", R"({"body":"{\"token\":\"inner\",\"x\":1}"})",
         R"({"body":"{\"token\":\"[redacted]\",\"x\":1}"})"},
        {"names are exact", R"({"Token":"keep","tokens":"keep","mytoken":"keep"})",
         R"({"Token":"keep","tokens":"keep","mytoken":"keep"})"},
        {"free text", R"(failed: "token" : "abc\"def" and "receipt":"r" rest)",
         R"(failed: "token" : "[redacted]" and "receipt":"[redacted]" rest)"},
        {"escaped in free text", R"(body={\"accessToken\":\"zzz\"} end)",
         R"(body={\"accessToken\":\"[redacted]\"} end)"},
        {"cut-off text", R"(partial {"token":"abcdef)", R"(partial {"token":"[redacted])"},
        {"plain words", "token expired, receipt missing", "token expired, receipt missing"},
    };
    for (const RedactionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportRedaction::Redact(c.text), c.expected);
    }
}

TEST(ReportRedaction, NonAsciiTextSurvives) {
    const std::string text = R"({"userMsg":"Не удалось","token":"секрет"})";
    const nlohmann::json redacted = nlohmann::json::parse(ReportRedaction::Redact(text));
    EXPECT_EQ(redacted["userMsg"], "Не удалось");
    EXPECT_EQ(redacted["token"], "[redacted]");
}

}  // namespace
