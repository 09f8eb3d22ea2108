// The client's two reporting channels, as stored.

#include <gtest/gtest.h>

#include "backend/rules/Economy.h"
#include "backend/storage/sqlite/SqliteDatabase.h"
#include "tests/backend/BackendTestKit.h"

namespace backend_tests {
namespace {

using backend::storage::sqlite::SqliteConnection;

// Sends error reports and timing batches to the two logging endpoints and checks the answers
// against the rows that reach the database. Report posts one error report under a chosen device
// id, and Rows opens the backend's database file over a connection of its own, so the checks see
// what was committed and not what the service holds in memory. The tests cover removal of secrets,
// one row per report id, request limits by device and by address, and the cut of oversized
// batches. The limits depend on the manual clock, which stands still until a test moves it.
class LogRulesTest : public ::testing::Test {
  protected:
    Answer Report(const nlohmann::json& body, const std::string& token = {},
                  const std::string& device = "dev-1") {
        return _backend.Call("POST", "/api/log", body.dump(), token, device);
    }
    // What is on disk is what counts: read it back through SQLite itself.
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        SqliteConnection connection(_backend.DatabasePath());
        auto statement = connection.Statement(sql);
        std::vector<std::vector<std::string>> rows;
        while (statement->Step()) {
            std::vector<std::string> row;
            // Reads a fixed four columns, so a query passed to Rows has to select four; the timing
            // queries include received_at although no test looks at its value.
            for (int column = 0; column < 4; ++column) {
                row.push_back(statement->Text(column));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    InProcessBackend _backend;
};

TEST_F(LogRulesTest, AnErrorReportIsStoredOncePerIdWithoutItsSecrets) {
    const std::string token = _backend.NewPlayer();
    // The secrets come in several forms: fields of a JSON request, JSON quoted inside free text
    // with and without a space after the colon, and the caller's own token as a bare word.
    const nlohmann::json report = {
        {"method", "POST"},
        {"uri", "/api/auth/facebook"},
        {"requestJson", R"({"accessToken":"sl1.u.secret","userId":"u","clientToken":"app-secret"})"},
        {"errorMessage", "failed with " + token + R"( and {"receipt": "rc1.t.p.mac", "token":"abc"})"},
        {"id", "0123456789abcdef0123456789abcdef"}};
    // The repeats carry the same id and are each answered with 200, yet only one row may result,
    // so a client can resend safely after a lost answer.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Report(report, token).status, 200);
    }
    const auto rows = Rows("SELECT method, uri, request_json, error_message FROM error_report");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "POST");
    EXPECT_EQ(rows[0][1], "/api/auth/facebook");
    EXPECT_NE(rows[0][2].find(R"("userId":"u")"), std::string::npos)
        << "the rest of the request stays: " << rows[0][2];
    // Every secret is looked for in every column, because a value removed from the request could
    // still be quoted in the error message.
    for (const std::string& secret : {std::string("sl1.u.secret"), std::string("app-secret"),
                                      std::string("rc1.t.p.mac"), std::string("abc"), token}) {
        for (const std::string& column : rows[0]) {
            EXPECT_EQ(column.find(secret), std::string::npos) << secret << " in " << column;
        }
    }
    EXPECT_NE(rows[0][3].find("[redacted]"), std::string::npos);
}

TEST_F(LogRulesTest, ReportsAreLimitedPerDevice) {
    int accepted = 0;
    // Each report has its own id, so none is treated as a resend. The clock does not move during
    // the loop, so of the 200 reports the first minute's allowance of 120 is stored and the other
    // 80 get 429.
    for (int i = 0; i < 200; ++i) {
        const nlohmann::json report = {{"method", "GET"},
                                       {"uri", "/api/auth"},
                                       {"requestJson", ""},
                                       {"errorMessage", "x"},
                                       {"id", "flood-" + std::to_string(i)}};
        const Answer answer = Report(report, {}, "flooding-device");
        if (answer.status == 200) {
            ++accepted;
        } else {
            EXPECT_EQ(answer.status, 429);
        }
    }
    EXPECT_EQ(accepted, 120);
    EXPECT_EQ(
        Report({{"method", "GET"}, {"uri", "/"}, {"requestJson", ""}, {"errorMessage", ""}, {"id", "calm"}},
               {}, "another-device")
            .status,
        200);
    // Just over a minute later the same device is accepted again, so the block ends by itself.
    _backend.Clock().Advance(61);
    EXPECT_EQ(
        Report({{"method", "GET"}, {"uri", "/"}, {"requestJson", ""}, {"errorMessage", ""}, {"id", "later"}},
               {}, "flooding-device")
            .status,
        200);
}

// Each post comes from a new device id, so the limit per device never applies and only the one per
// address can stop the flood.
TEST_F(LogRulesTest, RotatingDeviceIdsAreHeldByTheCallersAddress) {
    // Builds the request by hand because Call has no parameter for the remote address.
    const auto post = [&](const std::string& path, const nlohmann::json& body, const std::string& device,
                          const std::string& address) {
        backend::http::ApiRequest request = _backend.Request("POST", path, body.dump(), {}, device);
        request.remoteAddress = address;
        return _backend.Send(request).status;
    };
    const auto report = [](int i) {
        return nlohmann::json{{"method", "GET"},
                              {"uri", "/api/auth"},
                              {"requestJson", ""},
                              {"errorMessage", "x"},
                              {"id", "rotating-" + std::to_string(i)}};
    };
    const nlohmann::json batch = {{"items", {{{"method", "GET"}, {"path", "/api/auth"}, {"duration", 1}}}}};
    // Both paths use the same address and the clock stands still between them, yet each must
    // accept its full allowance, so the two endpoints are counted separately.
    for (const std::string path : {"/api/log", "/api/log/front"}) {
        SCOPED_TRACE(path);
        int accepted = 0;
        for (int i = 0; i < 700; ++i) {
            const int status = post(path, path == "/api/log" ? report(i) : batch,
                                    "device-" + std::to_string(i), "203.0.113.7");
            if (status == 200) {
                ++accepted;
            } else {
                EXPECT_EQ(status, 429);
            }
        }
        EXPECT_EQ(accepted, backend::rules::LogRules::PostsPerMinutePerAddress);
        EXPECT_EQ(post(path, path == "/api/log" ? report(1000) : batch, "device-new", "198.51.100.9"), 200)
            << "another address is not held";
    }
}

TEST_F(LogRulesTest, TheApiKeyQuotedInAReportIsRedacted) {
    // The key appears as a query parameter, as a JSON field and as a header quoted in plain text,
    // one form for each stored column that can hold it.
    const nlohmann::json report = {{"method", "GET"},
                                   {"uri", std::string("/api/auth?key=") + ApiKey},
                                   {"requestJson", std::string(R"({"apiKey":")") + ApiKey + R"("})"},
                                   {"errorMessage", std::string("headers: X-ApiKey: ") + ApiKey + "; done"},
                                   {"id", "quotes-the-key"}};
    ASSERT_EQ(Report(report).status, 200);
    const auto rows = Rows("SELECT method, uri, request_json, error_message FROM error_report");
    ASSERT_EQ(rows.size(), 1u);
    for (const std::string& column : rows[0]) {
        EXPECT_EQ(column.find(ApiKey), std::string::npos) << column;
    }
    // The exact text matters here: the redaction must stop at the semicolon and keep the words
    // around the key, so the report stays readable.
    EXPECT_EQ(rows[0][3], "headers: X-ApiKey: [redacted]; done");
}

TEST_F(LogRulesTest, TimingBatchesAreStoredWithoutQueries) {
    const nlohmann::json batch = {
        {"items",
         {{{"method", "GET"}, {"path", "/api/quests/daily?tryChangeDay=True"}, {"duration", 42}},
          {{"method", "POST"}, {"path", "/api/fight/end"}, {"duration", -3}}}}};
    ASSERT_EQ(_backend.Call("POST", "/api/log/front", batch.dump(), {}, "dev").status, 200);
    // Ordering by id returns the rows as they were inserted, which lets the checks below match
    // them to the batch by position.
    const auto rows = Rows("SELECT method, path, duration, received_at FROM timing_log ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "/api/quests/daily");
    EXPECT_EQ(rows[0][2], "42");
    EXPECT_EQ(rows[1][2], "0") << "a negative duration is no duration";
}

TEST_F(LogRulesTest, ABatchOverTheItemCapIsAnsweredWithWhatWasKept) {
    // Each path carries its index, so the last stored row reveals which end of a long batch was
    // dropped.
    const auto batchOf = [](std::size_t count) {
        nlohmann::json items = nlohmann::json::array();
        for (std::size_t i = 0; i < count; ++i) {
            items.push_back({{"method", "GET"}, {"path", "/p" + std::to_string(i)}, {"duration", 1}});
        }
        return nlohmann::json{{"items", items}}.dump();
    };
    const std::size_t cap = backend::rules::Economy::MaxTimingItemsPerBatch;
    const Answer whole = _backend.Call("POST", "/api/log/front", batchOf(3), {}, "dev");
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(whole.Data(), 3);

    // Sends 200 entries too many. The batch is not refused: the answer is still a success, and its
    // data is the number kept, not the number sent.
    const Answer cut = _backend.Call("POST", "/api/log/front", batchOf(cap + 200), {}, "dev");
    ASSERT_EQ(cut.status, 200);
    EXPECT_TRUE(cut.Ok());
    EXPECT_EQ(cut.Data(), static_cast<int>(cap)) << "the answer says how many entries were kept";
    const auto rows = Rows("SELECT method, path, duration, received_at FROM timing_log ORDER BY id");
    // The 3 entries of the first batch are still in the table, so they are added to the cap.
    ASSERT_EQ(rows.size(), 3 + cap);
    EXPECT_EQ(rows.back()[1], "/p" + std::to_string(cap - 1)) << "the first entries are the ones kept";
}

}  // namespace
}  // namespace backend_tests
