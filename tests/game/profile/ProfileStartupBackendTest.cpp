#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsMaster.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/ProjectConstants.h"
#include "game/profile/ProfileProvider.h"
#include "tests/game/profile/BackendDatabase.h"
#include "tests/game/profile/BackendTestFixture.h"
#include "tests/support/BackendProcess.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Database;
using Script::Profile::BackendRepository;
using Script::Profile::BackendSettings;
using Script::Profile::ProfileProvider;
using Script::Utils::ProjectPrefsV2;
using test_support::BackendProcess;
using ::testing::ElementsAreArray;

// The start-up profile decision (load, import, or neither) played against the real game-backend: the
// device's token and tutorial flags on one side, the server's answer on the other, and afterwards the
// requests the server saw, what the mirror holds and what the database holds.

enum class Token { None, Known, Unknown };
// ProjectPrefs and ProjectPrefsMaster read the same legacy key; both writers are played so that a change
// of either one's key shows here.
enum class Tutorial { None, ProjectPrefs, Master, Mirror };
enum class Server { Serving, RefusingVersion, WrongApiKey, Stopped };
enum class Outcome {
    NothingWritten,  // the mirror is as the device had it
    Loaded,          // the mirror holds the device's existing server profile
    Imported,        // the mirror holds a profile the import just created
};

struct StartupRow {
    const char* name;
    Token token;
    Tutorial tutorial;
    Server server;
    std::vector<bool> attempts;         // `storeOpened` of each GetProfile, as the loader's loop passes it
    bool answer;                        // of the last attempt
    std::vector<std::string> requests;  // the "/api/auth..." access lines, "METHOD PATH STATUS"
    int storeOpenings;
    Outcome outcome;
    int profiles;        // in the database afterwards
    bool tutorialDone;   // the mirror's flag afterwards (and the database's, for the profile written)
    int legacySoft = 0;  // the offline profile's coins; 0: never played offline
    int softAfter = 0;   // the coins of the profile written, in mirror and database alike
};

// gtest names the failing row by this instead of its bytes.
void PrintTo(const StartupRow& row, std::ostream* out) {
    *out << row.name;
}

constexpr const char* Load200 = "GET /api/auth 200";
constexpr const char* Import200 = "POST /api/auth/import 200";

// The known profile: imported with offline progress, a character made and the tutorial done, so that a
// load fills every part of the mirror with values no default has.
constexpr int KnownSoft = 2500;

std::vector<StartupRow> Rows() {
    return {
        {.name = "FreshInstallIsAnswered404AndImportsANewPlayer",
         .token = Token::None,
         .tutorial = Tutorial::None,
         .server = Server::Serving,
         .attempts = {true},
         .answer = true,
         .requests = {Load200, Import200},
         .storeOpenings = 0,
         .outcome = Outcome::Imported,
         .profiles = 1,
         .tutorialDone = false,
         .softAfter = 1000},
        {.name = "NoTokenTutorialInProjectPrefsImportsTheOfflineProgressAtOnce",
         .token = Token::None,
         .tutorial = Tutorial::ProjectPrefs,
         .server = Server::Serving,
         .attempts = {true},
         .answer = true,
         .requests = {Import200},
         .storeOpenings = 0,
         .outcome = Outcome::Imported,
         .profiles = 1,
         .tutorialDone = true,
         .legacySoft = 4321,
         .softAfter = 4321},
        {.name = "NoTokenTutorialInTheOfflineProfileImportsTheOfflineProgressAtOnce",
         .token = Token::None,
         .tutorial = Tutorial::Master,
         .server = Server::Serving,
         .attempts = {true},
         .answer = true,
         .requests = {Import200},
         .storeOpenings = 0,
         .outcome = Outcome::Imported,
         .profiles = 1,
         .tutorialDone = true,
         .legacySoft = 4321,
         .softAfter = 4321},
        {.name = "NoTokenTutorialInTheMirrorImportsAtOnce",
         .token = Token::None,
         .tutorial = Tutorial::Mirror,
         .server = Server::Serving,
         .attempts = {true},
         .answer = true,
         .requests = {Import200},
         .storeOpenings = 0,
         .outcome = Outcome::Imported,
         .profiles = 1,
         .tutorialDone = true,
         .softAfter = 1000},
        {.name = "TokenLoadsAndNeverImports",
         .token = Token::Known,
         .tutorial = Tutorial::None,
         .server = Server::Serving,
         .attempts = {true},
         .answer = true,
         .requests = {Load200},
         .storeOpenings = 0,
         .outcome = Outcome::Loaded,
         .profiles = 1,
         .tutorialDone = true,
         .softAfter = KnownSoft},
        {.name = "TokenWithLocalTutorialAndOfflineProgressStillOnlyLoads",
         .token = Token::Known,
         .tutorial = Tutorial::ProjectPrefs,
         .server = Server::Serving,
         .attempts = {true},
         .answer = true,
         .requests = {Load200},
         .storeOpenings = 0,
         .outcome = Outcome::Loaded,
         .profiles = 1,
         .tutorialDone = true,
         .legacySoft = 4321,
         .softAfter = KnownSoft},
        // A database the device's token is not in (a reset server, a forged token) answers 404 as for no
        // token at all: the device starts over with a new profile and a new token.
        {.name = "UnknownTokenIsAnswered404AndImportsANewPlayer",
         .token = Token::Unknown,
         .tutorial = Tutorial::None,
         .server = Server::Serving,
         .attempts = {true},
         .answer = true,
         .requests = {Load200, Import200},
         .storeOpenings = 0,
         .outcome = Outcome::Imported,
         .profiles = 1,
         .tutorialDone = false,
         .softAfter = 1000},
        // The refused version is checked before the missing token, so it reaches the store page and never
        // the import.
        {.name = "RefusedVersionWithoutTokenOpensTheStoreOnTheFirstAttemptOnly",
         .token = Token::None,
         .tutorial = Tutorial::None,
         .server = Server::RefusingVersion,
         .attempts = {true, false, false},
         .answer = false,
         .requests = {Load200, Load200, Load200},
         .storeOpenings = 1,
         .outcome = Outcome::NothingWritten,
         .profiles = 0,
         .tutorialDone = false},
        {.name = "RefusedVersionWithTokenOpensTheStoreOnTheFirstAttemptOnly",
         .token = Token::Known,
         .tutorial = Tutorial::None,
         .server = Server::RefusingVersion,
         .attempts = {true, false},
         .answer = false,
         .requests = {Load200, Load200},
         .storeOpenings = 1,
         .outcome = Outcome::NothingWritten,
         .profiles = 1,
         .tutorialDone = false},
        {.name = "RefusedVersionOnALaterAttemptOnlyAnswersFalse",
         .token = Token::Known,
         .tutorial = Tutorial::None,
         .server = Server::RefusingVersion,
         .attempts = {false},
         .answer = false,
         .requests = {Load200},
         .storeOpenings = 0,
         .outcome = Outcome::NothingWritten,
         .profiles = 1,
         .tutorialDone = false},
        // The start-up decides from the local layers before it asks anything: a device without a token
        // whose tutorial is done goes straight to the import, and the import is not version-checked.
        {.name = "RefusedVersionWithoutTokenButTutorialDoneImports",
         .token = Token::None,
         .tutorial = Tutorial::Mirror,
         .server = Server::RefusingVersion,
         .attempts = {true},
         .answer = true,
         .requests = {Import200},
         .storeOpenings = 0,
         .outcome = Outcome::Imported,
         .profiles = 1,
         .tutorialDone = true,
         .softAfter = 1000},
        // The only other answer "/api/auth" gives is a refusal by HTTP status: a key the server does not
        // take. It is final and never turns into an import.
        {.name = "WrongApiKeyAnswersFalseAndKeepsTheToken",
         .token = Token::Known,
         .tutorial = Tutorial::None,
         .server = Server::WrongApiKey,
         .attempts = {true},
         .answer = false,
         .requests = {"GET /api/auth 401"},
         .storeOpenings = 0,
         .outcome = Outcome::NothingWritten,
         .profiles = 1,
         .tutorialDone = false},
        {.name = "WrongApiKeyWithoutTokenNeverImports",
         .token = Token::None,
         .tutorial = Tutorial::None,
         .server = Server::WrongApiKey,
         .attempts = {true},
         .answer = false,
         .requests = {"GET /api/auth 401"},
         .storeOpenings = 0,
         .outcome = Outcome::NothingWritten,
         .profiles = 0,
         .tutorialDone = false},
        {.name = "StoppedServerWithTokenAnswersFalseAndKeepsTheToken",
         .token = Token::Known,
         .tutorial = Tutorial::None,
         .server = Server::Stopped,
         .attempts = {true, false},
         .answer = false,
         .requests = {},
         .storeOpenings = 0,
         .outcome = Outcome::NothingWritten,
         .profiles = 1,
         .tutorialDone = false},
        {.name = "StoppedServerFailsTheImportSilently",
         .token = Token::None,
         .tutorial = Tutorial::Mirror,
         .server = Server::Stopped,
         .attempts = {true},
         .answer = false,
         .requests = {},
         .storeOpenings = 0,
         .outcome = Outcome::NothingWritten,
         .profiles = 0,
         .tutorialDone = true},
    };
}

class ProfileStartupBackendTest : public BackendTest, public ::testing::WithParamInterface<StartupRow> {
  protected:
    ProfileStartupBackendTest() : _backend(_options) { _backend.Start(); }

    void SetUp() override {
        BackendTest::SetUp();
        BackendSettings::SetApiKey(_backend.ApiKey());
        // Timing batches would only add lines to the server's log.
        BackendRepository::SetOptionsForNextInstance({.workerWait = std::chrono::hours(1)});
    }

    std::string BaseAddress() override { return _backend.BaseUrl(); }

    // The known profile, made through the server as an earlier run of the game would have; answers its
    // token. Nothing of it is written into the mirror.
    std::string MakeKnownProfile() {
        Script::Profile::Dto::ImportPlayerProfileDto import;
        import.isTutorialCompleted = true;
        import.playerName = "Veteran_7";
        import.playerLevel = 1;
        import.playerGrenadeMaxCount = 1;
        import.playerAidMaxCount = 1;
        import.playerCoinMultiplier = 1;
        import.playerCriticalChance = 20;
        import.playerSoftCurrency = KnownSoft;
        const auto imported = Await(Repository().ImportPlayerProfile(import));
        EXPECT_TRUE(imported.Data.has_value()) << (imported.Error ? imported.Error->ToString() : "");
        if (!imported.Data) {
            return {};
        }
        ProjectPrefsV2::SetProfileToken(imported.Data->token);
        const auto created = Await(Repository().SelectFraction1({.fraction = 0}));
        EXPECT_TRUE(created.Data.has_value()) << (created.Error ? created.Error->ToString() : "");
        return imported.Data->token;
    }

    void PlayTheServer(Server server) {
        switch (server) {
            case Server::Serving:
                break;
            case Server::RefusingVersion: {
                // The client is 1.1.7 on every platform.
                BackendProcess::Options refusing = _options;
                refusing.extraArguments = {"--accepted-versions", "android=9.", "--accepted-versions",
                                           "ios=9."};
                // On a port of its own: the old one may be taken by then. The client follows it.
                refusing.port = 0;
                _backend.Stop();
                _backend.Start(refusing);
                BackendRepository::Shutdown();
                BackendSettings::SetServerUri(_backend.BaseUrl());
                break;
            }
            case Server::WrongApiKey:
                // The key is a default header: it is taken when the next client is made.
                BackendRepository::Shutdown();
                BackendSettings::SetApiKey("wrongky");
                break;
            case Server::Stopped:
                _backend.Stop();
                break;
        }
    }

    static void MarkTutorial(Tutorial layer) {
        switch (layer) {
            case Tutorial::None:
                break;
            case Tutorial::ProjectPrefs:
                Script::Utils::ProjectPrefs::SetIsTutorialCompleted(true);
                break;
            case Tutorial::Master:
                Script::Utils::ProjectPrefsMaster::SetIsTutorialCompleted(true);
                break;
            case Tutorial::Mirror:
                ProjectPrefsV2::Player::SetIsTutorialCompleted(true);
                break;
        }
    }

    // The server's access lines for the profile paths written since `offset` of its log.
    std::vector<std::string> ProfileRequestsSince(std::size_t offset) const {
        static const std::regex line(R"(^(GET|POST) (/api/auth\S*) (\d+) )");
        std::vector<std::string> requests;
        const std::string log = _backend.Log();
        std::istringstream lines(log.substr(std::min(offset, log.size())));
        std::string text;
        std::smatch match;
        while (std::getline(lines, text)) {
            if (std::regex_search(text, match, line)) {
                requests.push_back(match[1].str() + " " + match[2].str() + " " + match[3].str());
            }
        }
        return requests;
    }

    BackendProcess::Options _options;
    BackendProcess _backend;
};

TEST_P(ProfileStartupBackendTest, DecidesBetweenLoadAndImportAndTheMirrorFollowsTheServer) {
    const StartupRow& row = GetParam();

    std::string tokenBefore;
    if (row.token == Token::Known) {
        tokenBefore = MakeKnownProfile();
        ASSERT_FALSE(tokenBefore.empty());
    } else if (row.token == Token::Unknown) {
        tokenBefore = std::string(64, 'a');
        ProjectPrefsV2::SetProfileToken(tokenBefore);
    }
    MarkTutorial(row.tutorial);
    if (row.legacySoft > 0) {
        Script::Utils::ProjectPrefsMaster::SetPlayerSoftCurrency(row.legacySoft);
    }
    PlayTheServer(row.server);
    const std::size_t logOffset = _backend.Log().size();

    bool answer = !row.answer;
    for (const bool storeOpened : row.attempts) {
        answer = Await(ProfileProvider::Instance().GetProfile(storeOpened));
    }

    EXPECT_EQ(answer, row.answer);
    EXPECT_THAT(ProfileRequestsSince(logOffset), ElementsAreArray(row.requests));
    EXPECT_EQ(static_cast<int>(engine::Application::OpenedUrls().size()), row.storeOpenings);
    for (const std::string& url : engine::Application::OpenedUrls()) {
        EXPECT_EQ(url, Script::Utils::ProjectConstants::GetStoreLink());
    }
    EXPECT_EQ(ProjectPrefsV2::Player::IsTutorialCompleted(), row.tutorialDone);

    Database database(_backend.DatabasePath());
    EXPECT_EQ(database.Value("SELECT count(*) FROM profile"), std::to_string(row.profiles));
    if (row.outcome == Outcome::NothingWritten) {
        EXPECT_EQ(ProjectPrefsV2::ProfileToken(), tokenBefore);
        EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), 0);
        EXPECT_EQ(ProjectPrefsV2::Character::Id(), "");
        return;
    }

    // The profile written is the newest one: the known one, or the one the import just made.
    const std::string newest = "(SELECT max(id) FROM profile)";
    const std::string token = ProjectPrefsV2::ProfileToken();
    if (row.outcome == Outcome::Loaded) {
        EXPECT_EQ(token, tokenBefore);
    } else {
        EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-fA-F]{64}"))) << token;
        EXPECT_NE(token, tokenBefore);
    }
    EXPECT_EQ(ProjectPrefsV2::Player::Name(),
              database.Value("SELECT name FROM profile WHERE id = " + newest));
    EXPECT_EQ(database.Value("SELECT is_tutorial_completed FROM profile WHERE id = " + newest),
              row.tutorialDone ? "1" : "0");
    EXPECT_EQ(std::to_string(ProjectPrefsV2::Wallet::SoftCurrency()),
              database.Value("SELECT value FROM wallet WHERE type = 1 AND profile_id = " + newest));
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), row.softAfter);
    EXPECT_EQ(ProjectPrefsV2::Character::Id(),
              database.Value(
                  "SELECT id FROM profile_character WHERE is_selected = 1 AND profile_id = " + newest, ""));
    if (row.outcome == Outcome::Loaded) {
        EXPECT_NE(ProjectPrefsV2::Character::Id(), "");
    }

    // The stored token signs this device in as that profile.
    if (row.server == Server::Serving) {
        const auto again = Await(Repository().GetAuthProfile());
        ASSERT_TRUE(again.Data && again.Data->player && again.Data->player->name)
            << (again.Error ? again.Error->ToString() : "no name");
        EXPECT_EQ(*again.Data->player->name, ProjectPrefsV2::Player::Name());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileStartupBackendTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<StartupRow>& info) { return info.param.name; });

}  // namespace
