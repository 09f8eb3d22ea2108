// A profile load right after a write, within the same second, shows the write: for the pipeline in this
// process and for the real server (where writes are committed in groups by the write queue).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/backend/BackendTestKit.h"
#include "tests/support/BackendProcess.h"

namespace backend_tests {
namespace {

struct WriteCase {
    const char* what;
    // Makes one acknowledged write that changes what the load of `token` answers.
    std::function<void(Caller& caller, const std::string& token)> write;
    // The part of the loaded profile the write changed, and its value afterwards.
    std::function<nlohmann::json(const nlohmann::json& profile)> part;
    nlohmann::json expected;
};

std::vector<WriteCase> WriteCases() {
    const auto post = [](const std::string& path, const nlohmann::json& body) {
        return [path, body](Caller& caller, const std::string& token) {
            const Answer answer = caller.Post(path, body, token);
            ASSERT_TRUE(answer.Ok()) << path << ": " << answer.json.dump();
        };
    };
    return {
        {"the tutorial flag", post("/api/auth/tutorial-complete", nlohmann::json::object()),
         [](const nlohmann::json& profile) { return profile.at("player").at("isTutorialCompleted"); }, true},
        {"the name", post("/api/auth/change-name", {{"name", "FRESH_1"}}),
         [](const nlohmann::json& profile) { return profile.at("player").at("name"); }, "FRESH_1"},
        {"a won battle",
         [](Caller& caller, const std::string& token) {
             const Answer ended = caller.PlayFight(token, NewFightId());
             ASSERT_TRUE(ended.Ok()) << ended.json.dump();
         },
         [](const nlohmann::json& profile) { return profile.at("player").at("playerWins"); }, 1},
    };
}

// Loads twice (the second load may be answered from what the first read), writes, loads again.
void ExpectEveryLoadAfterAWriteShowsIt(Caller& caller) {
    for (const WriteCase& c : WriteCases()) {
        const std::string token = caller.NewPlayer();
        const nlohmann::json before = c.part(caller.Profile(token));
        ASSERT_EQ(c.part(caller.Profile(token)), before) << c.what;
        ASSERT_NE(before, c.expected) << c.what << ": the case must change the profile";
        c.write(caller, token);
        EXPECT_EQ(c.part(caller.Profile(token)), c.expected) << c.what;
        EXPECT_EQ(c.part(caller.Profile(token)), c.expected) << c.what << " (again)";
    }
}

// The same profile under two tokens (a resent import): a write under one shows under the other.
void ExpectAWriteUnderOneTokenShowsUnderAnother(Caller& caller, const std::string& deviceId) {
    const Answer first = caller.Call("POST", "/api/auth/import", NewPlayerImport().dump(), {}, deviceId);
    const Answer again = caller.Call("POST", "/api/auth/import", NewPlayerImport().dump(), {}, deviceId);
    ASSERT_TRUE(first.Ok() && again.Ok()) << first.json.dump() << again.json.dump();
    const std::string firstToken = first.Data().at("token");
    const std::string againToken = again.Data().at("token");
    const std::string name = caller.Profile(againToken).at("player").at("name");
    ASSERT_EQ(caller.Profile(againToken).at("player").at("name"), name);
    ASSERT_TRUE(caller.Post("/api/auth/change-name", {{"name", "OTHER_TOKEN"}}, firstToken).Ok());
    EXPECT_EQ(caller.Profile(againToken).at("player").at("name"), "OTHER_TOKEN");
}

TEST(ProfileLoadAfterWriteTest, InProcessEveryWriteShowsInTheNextLoad) {
    InProcessBackend backend;  // its clock stands still: every load is in the same second
    ExpectEveryLoadAfterAWriteShowsIt(backend);
    ExpectAWriteUnderOneTokenShowsUnderAnother(backend, "device-in-process");
}

TEST(ProfileLoadAfterWriteTest, OverTheWireEveryWriteShowsInTheNextLoad) {
    test_support::BackendProcess server;
    server.Start();
    WireCaller caller(server.Port());
    ExpectEveryLoadAfterAWriteShowsIt(caller);
    ExpectAWriteUnderOneTokenShowsUnderAnother(caller, "device-over-the-wire");
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

}  // namespace
}  // namespace backend_tests
