// The command line and environment of `game-backend`.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "backend/BackendOptions.h"
#include "backend/http/HttpServer.h"

namespace backend_tests {
namespace {

using backend::BackendOptions;

// Sets environment variables for one test and removes them after it.
class ScopedEnvironment {
  public:
    // Returns itself so that calls can be chained. The 1 lets setenv replace a value that is
    // already set. The name is kept as a pointer, so it must outlive this object, as a string
    // literal does.
    ScopedEnvironment& Set(const char* name, const char* value) {
        setenv(name, value, 1);
        _names.push_back(name);
        return *this;
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests do not see these
    // values.
    ~ScopedEnvironment() {
        for (const char* name : _names) {
            unsetenv(name);
        }
    }

  private:
    std::vector<const char*> _names;
};

// Puts the program name in front, as in a real argv: {"--port", "0"} becomes three arguments. The
// vector is a copy, so the insertion does not change the caller's table.
std::optional<BackendOptions> Parse(std::vector<const char*> arguments, int& exitCode) {
    arguments.insert(arguments.begin(), "game-backend");
    return BackendOptions::Parse(static_cast<int>(arguments.size()), arguments.data(), exitCode);
}

// Holds only while the surrounding environment sets none of the variables behind these values.
TEST(BackendOptionsTest, DefaultsBindLoopbackWithTheDocumentedKey) {
    // Starting at -1 makes the check for 0 prove that Parse wrote the exit code.
    int exitCode = -1;
    const auto options = Parse({}, exitCode);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(options->host, "127.0.0.1");
    EXPECT_EQ(options->port, 8080);
    EXPECT_EQ(options->database, "var/backend.db");
    EXPECT_EQ(options->apiKey, BackendOptions::DefaultApiKey);
    EXPECT_TRUE(options->tlsCertificate.empty());
    EXPECT_EQ(options->acceptedVersions.at(1), (std::vector<std::string>{"1.0.", "1.1."}));
    EXPECT_TRUE(options->accessLog);
    EXPECT_EQ(options->importsPerDevice, 10);
    EXPECT_EQ(options->importsPerAddress, 120);
}

TEST(BackendOptionsTest, TheEnvironmentSetsWhatTheCommandLineLeavesOpen) {
    ScopedEnvironment environment;
    environment.Set("GAME_BACKEND_HOST", "0.0.0.0")
        .Set("GAME_BACKEND_PORT", "9000")
        .Set("GAME_BACKEND_DB", "/tmp/x.db")
        .Set("GAME_BACKEND_API_KEY", "envkeyy")
        .Set("GAME_BACKEND_TLS_CERT", "c.pem")
        .Set("GAME_BACKEND_TLS_KEY", "k.pem")
        .Set("GAME_BACKEND_SDK_SECRET", "s3cret");
    int exitCode = -1;
    const auto fromEnvironment = Parse({}, exitCode);
    ASSERT_TRUE(fromEnvironment.has_value());
    EXPECT_EQ(fromEnvironment->host, "0.0.0.0");
    EXPECT_EQ(fromEnvironment->port, 9000);
    EXPECT_EQ(fromEnvironment->database, "/tmp/x.db");
    EXPECT_EQ(fromEnvironment->apiKey, "envkeyy");
    EXPECT_EQ(fromEnvironment->tlsCertificate, "c.pem");
    EXPECT_EQ(fromEnvironment->tlsKey, "k.pem");
    EXPECT_EQ(fromEnvironment->sdkSecret, "s3cret");

    // The environment is still set, so this shows that arguments win over it. Port 0 counts as a
    // given value and replaces 9000.
    const auto overridden = Parse({"--port", "0", "--api-key", "argkeyy"}, exitCode);
    ASSERT_TRUE(overridden.has_value());
    EXPECT_EQ(overridden->port, 0);
    EXPECT_EQ(overridden->apiKey, "argkeyy");
}

TEST(BackendOptionsTest, TheDefaultIoThreadsAreAFewWhateverTheCores) {
    struct Case {
        std::size_t cores;  // 0: the system could not tell
        std::size_t threads;
    };
    // The rows fit half the cores, rounded up and kept between 2 and 8: 7 gives 4 and 15 gives 8,
    // while 1 is raised to 2 and 28 is cut to 8.
    const Case cases[] = {{0, 2}, {1, 2}, {4, 2}, {7, 4}, {8, 4}, {15, 8}, {16, 8}, {28, 8}, {128, 8}};
    for (const Case& item : cases) {
        EXPECT_EQ(backend::http::HttpServer::DefaultThreads(item.cores), item.threads)
            << item.cores << " cores";
    }
    EXPECT_EQ(BackendOptions{}.threads, 0u) << "0 leaves the choice to the server";
}

// The option is repeated once per platform, and its list is split at commas. The result is keyed
// by number: 1 for android, 2 for ios.
TEST(BackendOptionsTest, AcceptedVersionsArePerPlatform) {
    int exitCode = -1;
    const auto options =
        Parse({"--accepted-versions", "android=1.2.,1.3.", "--accepted-versions", "ios=2.0.0"}, exitCode);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->acceptedVersions.at(1), (std::vector<std::string>{"1.2.", "1.3."}));
    EXPECT_EQ(options->acceptedVersions.at(2), (std::vector<std::string>{"2.0.0"}));
}

TEST(BackendOptionsTest, BadCommandLinesAreRefused) {
    // Each row must fail by itself. Among them, 70000 lies above the highest port, 65535; a
    // certificate comes without its key; a version list names an unknown platform or none; and
    // both import limits refuse 0.
    const std::vector<std::vector<const char*>> refused{
        {"--port", "70000"},
        {"--port", "http"},
        {"--tls-cert", "only-the-cert.pem"},
        {"--accepted-versions", "windows=1.0."},
        {"--accepted-versions", "1.0."},
        {"--api-key", ""},
        {"--synchronous", "OFF"},
        {"--min-fight-seconds", "-1"},
        {"--imports-per-address", "0"},
        {"--imports-per-device", "0"},
        {"--no-such-option"},
    };
    for (const auto& arguments : refused) {
        // Starts at the success value, so a refusal that leaves the code untouched fails the check
        // below.
        int exitCode = 0;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Parse(arguments, exitCode).has_value()) << arguments[0];
        // Both captures must end before the next row, because the test library allows one capture
        // per stream at a time. The text is dropped unchecked.
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_NE(exitCode, 0) << arguments[0];
    }
}

// A loopback host starts with the built-in values, while other hosts need both an own key and an
// own secret. Like the defaults test, it needs an environment that supplies neither.
TEST(BackendOptionsTest, OffLoopbackTheBuiltInKeyAndSecretAreRefused) {
    struct Case {
        std::vector<const char*> arguments;
        bool starts;
        const char* named;  // the setting the refusal names
    };
    // Where a row has arguments, the host must be its second entry, since the trace and the
    // expected message read it from there. Each refused row lacks just one of the two settings, so
    // the name expected in the message is unambiguous.
    const Case cases[] = {
        {{}, true, ""},
        {{"--host", "127.0.0.2"}, true, ""},
        {{"--host", "::1"}, true, ""},
        {{"--host", "localhost"}, true, ""},
        {{"--host", "0.0.0.0", "--api-key", "ownkeyy"}, false, "--sdk-secret"},
        {{"--host", "0.0.0.0", "--sdk-secret", "own-secret"}, false, "--api-key"},
        {{"--host", "::", "--sdk-secret", "own-secret"}, false, "--api-key"},
        {{"--host", "10.1.2.3", "--api-key", "ownkeyy", "--sdk-secret", "own-secret"}, true, ""},
        {{"--host", "game.example", "--api-key", "ownkeyy"}, false, "--sdk-secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "defaults" : c.arguments[1]);
        int exitCode = -1;
        testing::internal::CaptureStderr();
        const auto options = Parse(c.arguments, exitCode);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(options.has_value(), c.starts);
        // The exact code is compared, so a row refused with a general error code does not pass.
        EXPECT_EQ(exitCode, c.starts ? 0 : BackendOptions::UnsafeDefaultsExitCode);
        if (!c.starts) {
            EXPECT_NE(said.find(std::string("refusing to listen on ") + c.arguments[1]), std::string::npos)
                << said;
            EXPECT_NE(said.find(c.named), std::string::npos) << said;
        }
    }
}

}  // namespace
}  // namespace backend_tests
