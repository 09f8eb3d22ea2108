/*
 * Drives the loader scene through its passes and checks the progress it shows, its panel and
 * texts, the scene that ends up active and the requests a backend receives. SceneLoaderTest
 * journals the OnProgressChanged values with the runtime clock, and its helpers search that
 * journal, so waits are measured as differences between entries. The backend is a scripted fault
 * server or, in SceneLoaderBackendTest, a real process; SlowLoadTest and the entry-point tests do
 * without one. The target scene, profile flag, battle record and retry callbacks are process-wide,
 * so fixtures reset such state between tests. A test that wants a certain map sets the target
 * before it starts the loader scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/ScriptedPeer.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Button.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/LoadSceneFromButton.h"
#include "game/battle/flow/QualityAssistant.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/GameContent.h"
#include "game/content/Hangar.h"
#include "game/content/Loader.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/ProjectConstants.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/LeaderBoardsProvider.h"
#include "game/profile/QuestsProvider.h"
#include "tests/game/profile/BackendDatabase.h"
#include "tests/game/profile/BackendTestFixture.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/battle/LoadedScenes.h"

namespace {

using backend_testing::Envelope;
using backend_testing::FailedEnvelope;
using engine::SceneManager;
using Script::Managers::GameState;
using Script::Profile::BackendOperationWindow;
using Script::Utils::LocalizationManager;
using Script::Utils::ProjectPrefsV2;
using Script::Utils::SceneLoader;
using test_support::FaultServer;
using namespace std::chrono_literals;

// One value the loader showed, with the clock and the panel at that moment.
struct Shown {
    int percent;
    // Seconds on the runtime's clock, not wall time.
    double at;
    // False also when no loader was live as the value arrived.
    bool panelShown;
};

// Drops the clock and the panel so that a whole pass can be compared with one list, such as 1, 5,
// 10, 15. Order and repeats are kept.
std::vector<int> Percents(const std::vector<Shown>& shown) {
    std::vector<int> values;
    for (const Shown& s : shown) {
        values.push_back(s.percent);
    }
    return values;
}

// True while either callback is still set. They are set while a pass waits and must both be null
// after a load or after the loader is destroyed, or a later retry would act for a pass that is
// gone.
bool RetryCallbacksSet() {
    return BackendOperationWindow::OnRetryStartedAction != nullptr ||
           BackendOperationWindow::OnSuccessRetryAction != nullptr;
}

std::string ActiveScene() {
    return SceneManager::GetActiveScene().Name();
}

// The pass ended on a failure: the live loader shows the connection error, no store button, no load.
void ExpectStoppedBehindTheConnectionError() {
    // Current() is null when no loader is live, so this check comes before the dereferences. A
    // fatal failure here leaves this helper, not the test that called it.
    SceneLoader* loader = SceneLoader::Current();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->IsConnectionErrorShown());
    EXPECT_EQ(loader->ConnectionErrorMessage(), LocalizationManager::Localize("connection_error"));
    EXPECT_FALSE(loader->IsNewVersionButtonShown());
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneName);
}

// The game's content, the loader's process state as at program start, and a journal of the progress the
// loader shows. The backend is the scripted fault server unless a derived fixture names another.
class SceneLoaderTest : public backend_testing::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        ResetProcessState();
        Script::Content::RegisterGameContent();
        // The event is static and outlives the test while the listener captures this fixture, so
        // the returned handle is kept for TearDown. The clock and the panel are read inside the
        // event because both will have moved on by the time a test looks.
        _progressListener = SceneLoader::OnProgressChanged.AddListener([this](int percent) {
            const SceneLoader* loader = SceneLoader::Current();
            _shown.push_back(
                {percent, _runtime->Now(), loader != nullptr && loader->IsConnectionErrorShown()});
        });
    }

    // Undoes SetUp in reverse: the listener goes first because it writes to this fixture, and the
    // base goes last.
    void TearDown() override {
        SceneLoader::OnProgressChanged.RemoveListener(_progressListener);
        ResetProcessState();
        BackendTest::TearDown();
    }

    // A value left by one test would steer the next: a stale target asks for the wrong scene, and
    // a set profile flag skips the start-up steps.
    static void ResetProcessState() {
        SceneLoader::TargetSceneName.clear();
        GameState::IsProfileLoaded = false;
        // Starts as an eight against eight team match, so a tutorial record found after a pass
        // must have been made by that pass.
        GameState::CurrentBattleInfo = std::make_shared<Script::Data::BattleInfo>(
            Script::Enums::MatchMode::TeamMatch, Script::Enums::PlayersCount::EightXEight);
        Script::Meta::LeaderBoardsProvider::ResetForTests();
        Script::Meta::QuestsProvider::ResetForTests();
    }

    // A later pass of a player who finished the tutorial: no start-up steps.
    static void AsLaterPassAfterTheTutorial() {
        // With the profile marked as loaded a pass shows 1, 15 instead of 1, 5, 10, 15. With the
        // tutorial done the requested target stands instead of giving way to the tutorial map.
        GameState::IsProfileLoaded = true;
        ProjectPrefsV2::Player::SetIsTutorialCompleted(true);
    }

    // The battle maps as empty scenes: the loader's waits are under test, not the maps.
    static void UseEmptyBattleMaps() {
        // Runs after RegisterGameContent, so that the last registration under each map's name is
        // the empty one.
        for (const std::string& map : SceneLoader::BattleMaps) {
            engine::SceneRegistry::Register(map, [] { engine::GameObject::Create("MapRoot"); });
        }
    }

    // Only asks for the scene and leaves TargetSceneName as the test set it. The loader does not
    // exist until a frame has run, so step or pump before using Current().
    void StartLoader() { SceneManager::LoadScene(SceneLoader::SceneName); }

    // Runs until `scene` is the active one; false (and a failure) after 20 s of wall time.
    bool ReachScene(const std::string& scene) {
        const bool reached = PumpUntil([&] { return ActiveScene() == scene; });
        EXPECT_TRUE(reached) << "still in " << ActiveScene() << "; progress "
                             << ::testing::PrintToString(Percents(_shown));
        return reached;
    }

    // Searches the whole journal, so a value from an earlier pass satisfies it. Clear _shown
    // before waiting for the same value again.
    bool ReachProgress(int percent) {
        const bool reached = PumpUntil([&] {
            return std::any_of(_shown.begin(), _shown.end(),
                               [&](const Shown& s) { return s.percent == percent; });
        });
        EXPECT_TRUE(reached) << "no " << percent << "%; progress "
                             << ::testing::PrintToString(Percents(_shown));
        return reached;
    }

    // The first entry with this value, or null if it was not shown. The pointer leads into _shown,
    // where a later entry may move the storage, so read it at once and don't keep it across
    // frames.
    const Shown* Find(int percent) const {
        for (const Shown& s : _shown) {
            if (s.percent == percent) {
                return &s;
            }
        }
        return nullptr;
    }

    // The values shown up to and including `last`.
    std::vector<int> StepsUpTo(int last) const {
        // Cuts the list after the first `last`, so that load progress reported later does not
        // matter: 1, 15, 20, 25, 60 cut at 25 gives 1, 15, 20, 25. If `last` was not shown, the
        // whole journal comes back and the comparison fails with all of it printed.
        std::vector<int> steps;
        for (const Shown& s : _shown) {
            steps.push_back(s.percent);
            if (s.percent == last) {
                break;
            }
        }
        return steps;
    }

    // Answers the two requests that come before the profile load; `versions` is the payload the
    // version check reads. /api/auth is left for the test to script.
    void ScriptStartUp(const std::string& versions) {
        _server.Script("/api/version/settings",
                       FaultServer::Answer::Json(Envelope(R"({"allowMultiPlayer":false})")));
        _server.Script("/api/version", FaultServer::Answer::Json(Envelope(versions)));
    }

    // Grows across passes, in the order shown, until a test clears it.
    std::vector<Shown> _shown;
    int _progressListener = 0;
};

// ---- the version check, against exact answers ------------------------------------------------------------

struct VersionCase {
    const char* name;
    // The payload inside the envelope. A null list and an empty list are different cases: the
    // first passes, the second is refused.
    const char* answer;
    const char* appVersion;
    engine::RuntimePlatform platform;
    // The number expected in the request body: 2 for IPhonePlayer, 1 for Android and also for
    // WindowsPlayer.
    int osType;
    // Empty: the check passes.
    const char* panelKey;
    // The whole Info text of a refusal, with the list's entries joined by commas; not looked at
    // when the check passes.
    const char* logLine;
};

class VersionCheckTest : public SceneLoaderTest, public ::testing::WithParamInterface<VersionCase> {};

// A version passes when it starts with one of the entries: 1.2.7 starts with 1.2, but with neither
// 1.0. nor 1.1. and so is refused there. A refusal holds the pass at 5, before the 10 that leads
// to the profile load.
TEST_P(VersionCheckTest, PassesOnAPrefixOrNoListElseStopsBehindThePanelWithTheStoreButton) {
    const VersionCase& c = GetParam();
    // Platform and version are read during the pass, so they have to be in place before the loader
    // starts.
    engine::Application::SetPlatform(c.platform);
    engine::Application::SetVersion(c.appVersion);
    ScriptStartUp(c.answer);
    StartLoader();

    const bool passes = std::string(c.panelKey).empty();
    if (passes) {
        ASSERT_TRUE(ReachProgress(10));
        // The profile load comes next (this server has no profile, so it keeps trying).
        EXPECT_TRUE(_server.WaitForRequests("/api/auth", 1, 5s));
    } else {
        // Pumps for a fixed time because the point is that nothing follows: a pass that went on
        // would show 10 and ask /api/auth.
        PumpFor(5.0);
        SceneLoader* loader = SceneLoader::Current();
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(Percents(_shown), (std::vector<int>{1, 5}));
        EXPECT_TRUE(loader->IsConnectionErrorShown());
        EXPECT_EQ(loader->ConnectionErrorMessage(), LocalizationManager::Localize(c.panelKey));
        EXPECT_TRUE(loader->IsNewVersionButtonShown());
        EXPECT_EQ(_server.CountTo("/api/auth"), 0) << "start-up ends at the refusal";
        EXPECT_EQ(ActiveScene(), SceneLoader::SceneName);
        EXPECT_EQ(_log.Count(engine::LogLevel::Info, c.logLine), 1);

        // Clicks through the driven interface, so the button has to work for a player and not just
        // be flagged as shown.
        engine::testing::UiDriver ui(_runtime.Get());
        ui.Click(Script::Content::LoaderNewVersionButtonPath);
        EXPECT_EQ(engine::Application::OpenedUrls(),
                  (std::vector<std::string>{Script::Utils::ProjectConstants::GetStoreLink()}));
    }
    // Holds for both outcomes: the check asks once and does not retry, whether it passed or was
    // refused.
    const auto sent = _server.RequestsTo("/api/version");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(sent.front().body)["osType"], c.osType);
}

// PrefixOfTheSecondEntry needs the check to look past the first entry, since 1.2.7 does not start
// with 1.1. The two refusal texts differ by list: an empty one gives connection_error, one without
// a match gives version_outdated.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionCheckTest,
    ::testing::Values(VersionCase{"NoList", R"({"actualVersions":null})", "1.1.7",
                                  engine::RuntimePlatform::Android, 1, "", ""},
                      VersionCase{"PrefixOfTheSecondEntry", R"({"actualVersions":["1.1","1.2"]})", "1.2.7",
                                  engine::RuntimePlatform::IPhonePlayer, 2, "", ""},
                      VersionCase{"EmptyList", R"({"actualVersions":[]})", "1.1.7",
                                  engine::RuntimePlatform::Android, 1, "connection_error",
                                  "Version is outdated. 1.1.7 not in ()\n"},
                      VersionCase{"Outdated", R"({"actualVersions":["1.0.","1.1."]})", "1.2.7",
                                  engine::RuntimePlatform::WindowsPlayer, 1, "version_outdated",
                                  "Version is outdated. 1.2.7 not in (1.0.,1.1.)\n"},
                      VersionCase{"OutdatedOnIPhone", R"({"actualVersions":["1.3"]})", "1.2.7",
                                  engine::RuntimePlatform::IPhonePlayer, 2, "version_outdated",
                                  "Version is outdated. 1.2.7 not in (1.3)\n"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// An error the server answers with ends the pass at once, unlike a server that cannot be reached,
// which is asked again. Here the settings step succeeds and the version step fails, so progress
// stops at 5.
TEST_F(SceneLoaderTest, AnExceptionFromABackendStepIsLoggedAndShowsThePanelWithoutLoading) {
    _server.Script("/api/version/settings", FaultServer::Answer::Json(Envelope("{}")));
    _server.Script("/api/version", FaultServer::Answer::Json(FailedEnvelope(500, "broken", "Try later")));
    StartLoader();
    PumpFor(5.0);

    ExpectStoppedBehindTheConnectionError();
    EXPECT_EQ(Percents(_shown), (std::vector<int>{1, 5}));
    EXPECT_EQ(_server.CountTo("/api/version"), 1) << "no retry after a server error";
    EXPECT_EQ(_server.CountTo("/api/auth"), 0);
    const auto infos = _log.Texts(engine::LogLevel::Info);
    // Matches just the prefix and the closing line break; the text between them is left open.
    const auto line = std::find_if(infos.begin(), infos.end(), [](const std::string& text) {
        return text.starts_with("GetActualVersions: ") && text.ends_with("\n");
    });
    EXPECT_NE(line, infos.end()) << "the message, a line break and no inner message";
}

// The profile step does not give up by itself. Each failed /api/auth is followed by another a
// second later, with the panel up and progress held at 10, until the application quits.
TEST_F(SceneLoaderTest, TheProfileLoadRetriesEverySecondOpensTheStoreOnlyOnceAndStopsOnQuit) {
    ScriptStartUp(R"({"actualVersions":null})");
    // The refused-version answer: the store page may open on the first attempt only.
    _server.Script("/api/auth", FaultServer::Answer::Json(FailedEnvelope(909, "old client", "Update")));
    StartLoader();
    ASSERT_TRUE(ReachProgress(10));
    const double firstAttempt = _runtime->Now();
    // Attempts at about 0, 1, 2 and 3 s make four by 3.5 s, with the next one due at 4 s. The half
    // second keeps the count clear of either edge.
    PumpUntil([&] { return _runtime->Now() >= firstAttempt + 3.5; });

    SceneLoader* loader = SceneLoader::Current();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(_server.CountTo("/api/auth"), 4) << "one attempt, then one every 1000 ms";
    EXPECT_EQ(engine::Application::OpenedUrls().size(), 1u);
    EXPECT_TRUE(loader->IsConnectionErrorShown());
    EXPECT_EQ(loader->ConnectionErrorMessage(), LocalizationManager::Localize("connection_error"));
    EXPECT_EQ(Percents(_shown), (std::vector<int>{1, 5, 10}));

    engine::Application::Quit();
    // Long enough for two more attempts if the quit did not end the loop.
    PumpFor(2.0);
    EXPECT_EQ(_server.CountTo("/api/auth"), 4) << "no attempt after the quit";
    EXPECT_FALSE(GameState::IsProfileLoaded);
    // The sequence goes on without a profile, and the quit stops the next backend call.
    EXPECT_EQ(Percents(_shown), (std::vector<int>{1, 5, 10, 15}));
    EXPECT_EQ(_log.Count(engine::LogLevel::Info, "app quit\n"), 1);
}

// ---- the waits before a battle map
// ---------------------------------------------------------------------------

class BattleMapWaitsTest : public SceneLoaderTest {
  protected:
    void SetUp() override {
        SceneLoaderTest::SetUp();
        UseEmptyBattleMaps();
        // Has to follow the base's SetUp, which clears the profile flag.
        AsLaterPassAfterTheTutorial();
    }
};

// Each seed runs one whole pass in the same process. The first wait lasts 4 to 6 s under the
// "finding" text, the second 2 to 5 s under the "connection" text, and progress moves to 20
// between them.
TEST_F(BattleMapWaitsTest, FindingThenConnectingForRandomTimesWithTheMapsBackgroundThenTheLoad) {
    std::set<int> firstWaits;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // Without this, ReachProgress and Find would answer from the previous seed's pass.
        _shown.clear();
        // Seeded before the loader starts, so that the waits it draws are the same on each run of
        // the test.
        engine::Random::InitState(seed);
        SceneLoader::TargetSceneName = "France_MP_Map";
        StartLoader();
        _runtime.StepFrames(1);
        SceneLoader* loader = SceneLoader::Current();
        ASSERT_NE(loader, nullptr);
        engine::testing::UiDriver ui(_runtime.Get());
        EXPECT_EQ(ui.Text(Script::Content::LoaderMatchLabelPath),
                  LocalizationManager::Localize("finding_player"));
        EXPECT_EQ(ui.SpriteName(Script::Content::LoaderBackgroundPath), "")
            << "the background comes after the wait";
        EXPECT_TRUE(RetryCallbacksSet());

        ASSERT_TRUE(ReachProgress(20));
        const double started = Find(1)->at;
        const double firstWait = Find(20)->at - started;
        EXPECT_GE(firstWait, 4.0);
        // A wait ends on a frame, so it may run over the 6 s limit by up to one frame of 1/60 s.
        EXPECT_LT(firstWait, 6.0 + 1.0 / 60);
        // Kept in tenths of a second, so 4.37 s is stored as 43 and waits within the same tenth
        // count as one.
        firstWaits.insert(static_cast<int>(firstWait * 10));
        EXPECT_EQ(ui.Text(Script::Content::LoaderMatchLabelPath),
                  LocalizationManager::Localize("connection_to_room"));
        EXPECT_EQ(ui.SpriteName(Script::Content::LoaderBackgroundPath), "France_MP_Map");
        EXPECT_EQ(Percents(_shown), (std::vector<int>{1, 15, 20}));

        ASSERT_TRUE(ReachScene("France_MP_Map"));
        // The load itself takes a few frames after the wait.
        const double secondWait = _runtime->Now() - Find(20)->at;
        EXPECT_GE(secondWait, 2.0);
        // The extra 0.15 s leaves room for nine frames of loading at 60 frames a second.
        EXPECT_LT(secondWait, 5.0 + 0.15);
        EXPECT_FALSE(RetryCallbacksSet()) << "cleared once the local load completed";
        EXPECT_EQ(SceneLoader::TargetSceneName, "") << "a completed local load forgets its target";
        SceneLoader::TargetSceneName.clear();
    }
    // A wait that ignored the seed would leave a single value here; six seeds have to give at
    // least three.
    EXPECT_GT(firstWaits.size(), 2u) << "the wait is drawn anew each pass";
}

// A load slow enough to report less than the bar already shows for its first frames.
class SlowLoadTest : public ::testing::Test {
  protected:
    // Sets up by hand what BattleMapWaitsTest gets from its bases, because this fixture has its
    // own runtime and no backend. The preferences are closed and reset before the tutorial flag is
    // written, so the flag lands in the fresh state.
    void SetUp() override {
        engine::PlayerPrefs::Close();
        ProjectPrefsV2::ResetProcessState();
        GameState::IsProfileLoaded = true;
        ProjectPrefsV2::Player::SetIsTutorialCompleted(true);
        Script::Content::RegisterGameContent();
        for (const std::string& map : SceneLoader::BattleMaps) {
            engine::SceneRegistry::Register(map, [] { engine::GameObject::Create("MapRoot"); });
        }
    }
    // No SceneLoaderTest base cleans up here, so the process-wide state is put back one by one,
    // including the retry callbacks and the cancellation token that a pass uses.
    void TearDown() override {
        GameState::IsProfileLoaded = false;
        SceneLoader::TargetSceneName.clear();
        BackendOperationWindow::ResetForTests();
        Script::Managers::GlobalCancellationToken::ResetForTests();
        ProjectPrefsV2::ResetProcessState();
        engine::PlayerPrefs::Close();
    }

    engine::testing::SteppedRuntime _runtime{engine::RuntimeSettings{.asyncLoadFrames = 40}};
};

TEST_F(SlowLoadTest, TheBarNeverMovesBackWhileTheLoadReportsLess) {
    std::vector<float> samples;
    // Samples the slider itself on each frame rather than the progress event, so a backward step
    // that no event reports would still be seen. Frames without a loader or a slider add nothing.
    const int hook = _runtime->AddPhaseHook(engine::FramePhase::LateUpdate, [&] {
        if (SceneLoader* loader = SceneLoader::Current(); loader != nullptr && loader->slider) {
            samples.push_back(loader->slider->Value());
        }
    });
    SceneLoader::TargetSceneName = "Jungle_MP_Map";
    SceneManager::LoadScene(SceneLoader::SceneName);
    ASSERT_TRUE(_runtime.RunUntil([] { return ActiveScene() == "Jungle_MP_Map"; }, 2000));
    _runtime->RemovePhaseHook(hook);

    ASSERT_FALSE(samples.empty());
    // Equal neighbours count as sorted, which a held bar needs: 20, 20, 22 passes, while 20, 5, 22
    // fails.
    EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end())) << ::testing::PrintToString(samples);
    // The bar held 20 % while the load was below it, then followed the load.
    const auto between =
        std::count_if(samples.begin(), samples.end(), [](float v) { return v > 20.f && v < 90.f; });
    // More than ten frames strictly between 20 and 90 show that the bar followed the load in
    // steps; a bar that held 20 and then jumped to the end would pass the sorted check alone.
    EXPECT_GT(between, 10) << ::testing::PrintToString(samples);
}

// ---- repeated requests: the later one wins, one pass at a time
// ----------------------------------------------------------------

// Records every scene that was built, in order.
class RepeatedRequestsTest : public SlowLoadTest {
  protected:
    // The maps' waits last up to 11 s, and the load 40 frames.
    bool Reach(const std::string& scene) {
        // The limit counts frames. At 60 a second, 11 s of waits are 660 frames, and with 40 for
        // the load a pass takes about 700.
        const bool reached = _runtime.RunUntil([&] { return ActiveScene() == scene; }, 1200);
        EXPECT_TRUE(reached) << "in " << ActiveScene() << " after "
                             << ::testing::PrintToString(_loaded.Names());
        return reached;
    }

    // Made after the base's runtime, whose scene loads it follows.
    battle_testing::LoadedScenes _loaded;
};

// No frame runs between the three requests, so each one just replaces the target and they share
// the one loader that is built afterwards.
TEST_F(RepeatedRequestsTest, RequestsBeforeTheLoaderIsBuiltMakeOnePassThatLoadsTheLastTarget) {
    SceneLoader::LoadSceneHangar();
    SceneLoader::LoadScene("USSR_MP_Map");
    SceneLoader::LoadScene("Jungle_MP_Map");
    _runtime.StepFrames(1);
    EXPECT_EQ(_loaded.LoaderPasses(), 1);
    EXPECT_EQ(SceneLoader::TargetSceneName, "Jungle_MP_Map");

    ASSERT_TRUE(Reach("Jungle_MP_Map"));
    EXPECT_EQ(_loaded.Names(), (std::vector<std::string>{SceneLoader::SceneName, "Jungle_MP_Map"}));
}

TEST_F(RepeatedRequestsTest, ARequestDuringTheLoadOfTheTargetKeepsItsOwnTarget) {
    SceneLoader::LoadScene("USSR_MP_Map");
    // The pass's waits are over once the bar shows more than the 20 % it holds during them.
    ASSERT_TRUE(_runtime.RunUntil(
        [] { return SceneLoader::Current() != nullptr && SceneLoader::Current()->Progress() > 20; }, 1200));
    // USSR_MP_Map is already loading at this point. Its completion must not clear the target this
    // call has just set, or the second pass would have no map to go to.
    SceneLoader::LoadScene("Jungle_MP_Map");

    ASSERT_TRUE(Reach("Jungle_MP_Map"));
    // The load already under way still completes; the later request's pass follows it.
    EXPECT_EQ(_loaded.Names(), (std::vector<std::string>{SceneLoader::SceneName, "USSR_MP_Map",
                                                         SceneLoader::SceneName, "Jungle_MP_Map"}));
    EXPECT_EQ(SceneLoader::TargetSceneName, "") << "the last completed load forgets its target";
}

enum class DestroyDuring { FindingPlayer, ConnectionToRoom };

class LoaderDestroyedDuringAWaitTest : public BattleMapWaitsTest,
                                       public ::testing::WithParamInterface<DestroyDuring> {};

// The loader is destroyed while it is surely waiting: 2 s into a first wait of at least 4 s, or 1
// s after the 20 that opens a second wait of at least 2 s.
TEST_P(LoaderDestroyedDuringAWaitTest, ThePassEndsSilently) {
    SceneLoader::TargetSceneName = "USSR_MP_Map";
    StartLoader();
    if (GetParam() == DestroyDuring::FindingPlayer) {
        PumpFor(2.0);
    } else {
        ASSERT_TRUE(ReachProgress(20));
        PumpFor(1.0);
    }
    SceneLoader* loader = SceneLoader::Current();
    ASSERT_NE(loader, nullptr);
    // Copied before the destroy, so that any value shown afterwards makes the comparison fail.
    const std::vector<int> before = Percents(_shown);
    engine::Objects::Destroy(loader->GetGameObject());
    // Outlasts both waits at their longest, 6 s and 5 s together, so a pass that was still running
    // would have loaded the map by now.
    PumpFor(12.0);

    EXPECT_EQ(SceneLoader::Current(), nullptr);
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneName) << "nothing was loaded";
    EXPECT_EQ(Percents(_shown), before);
    EXPECT_FALSE(RetryCallbacksSet());
    // A completed local load is what clears the target, and none took place.
    EXPECT_EQ(SceneLoader::TargetSceneName, "USSR_MP_Map");
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(_log.Texts(engine::LogLevel::Error).empty()) << _log.Texts(engine::LogLevel::Error).front();
}

INSTANTIATE_TEST_SUITE_P(Waits, LoaderDestroyedDuringAWaitTest,
                         ::testing::Values(DestroyDuring::FindingPlayer, DestroyDuring::ConnectionToRoom),
                         [](const ::testing::TestParamInfo<DestroyDuring>& info) {
                             return info.param == DestroyDuring::FindingPlayer ? "FindingPlayer"
                                                                               : "ConnectionToRoom";
                         });

// ---- the hangar branch: the loader may be destroyed while a backend call runs
// ---------------------------------

struct HangarAwait {
    const char* name;
    // The request whose answer is held back while the loader is destroyed.
    const char* slowPath;
    // What the destroyed loader had shown.
    std::vector<int> shown;
    // 1 when the quests request is itself the slow one, 0 when the loader is gone before that
    // step.
    int questRequests;
};

class HangarBranchDestroyedTest : public SceneLoaderTest,
                                  public ::testing::WithParamInterface<HangarAwait> {};

// The target is empty, so the pass heads for the hangar and asks for the boards, then the quests.
// A failed boards answer does not stop it: in the Quests case the boards get the fallback error
// and the pass still reaches 20 and sends the quests request.
TEST_P(HangarBranchDestroyedTest, NothingRunsOnTheLoaderAfterTheAwait) {
    const HangarAwait& c = GetParam();
    AsLaterPassAfterTheTutorial();
    // Other requests fail at once, so the scripted path is the one that keeps the pass waiting.
    _server.SetFallback(FaultServer::Answer::Json(FailedEnvelope(500, "nothing here", "")));
    _server.Script(c.slowPath, FaultServer::Answer::Json(FailedEnvelope(500, "slow", "")).After(300ms));
    StartLoader();
    // The request has arrived but its answer is held back for 300 ms, so the destroy falls inside
    // the await.
    ASSERT_TRUE(PumpUntil([&] { return _server.CountTo(c.slowPath) == 1; }));
    engine::Objects::Destroy(SceneLoader::Current()->GetGameObject());
    _runtime.StepFrames(1);
    // Until the slow answer has come and gone.
    ASSERT_TRUE(PumpUntil([&] { return _runtime->PendingIo() == 0; }));
    PumpFor(2.0);

    EXPECT_EQ(Percents(_shown), c.shown);
    EXPECT_EQ(_server.CountTo("/api/quests/daily"), c.questRequests);
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneName) << "nothing was loaded";
    EXPECT_FALSE(RetryCallbacksSet());
}

INSTANTIATE_TEST_SUITE_P(Awaits, HangarBranchDestroyedTest,
                         ::testing::Values(HangarAwait{"LeaderBoards", "/api/leaderboard", {1, 15}, 0},
                                           HangarAwait{"Quests", "/api/quests/daily", {1, 15, 20}, 1}),
                         [](const ::testing::TestParamInfo<HangarAwait>& info) {
                             return std::string(info.param.name);
                         });

// ---- connected to the realtime service
// -------------------------------------------------------------------------

class ConnectedLoaderTest : public BattleMapWaitsTest {
  protected:
    engine::realtime::RealtimeClient& Client() { return engine::realtime::RealtimeClient::Instance(); }
    engine::realtime::RealtimeStandIn& StandIn() { return engine::realtime::RealtimeStandIn::Current(); }

    void Connect() {
        // Scene syncing lets a master's load bring the map to this client as well, which the
        // non-master tests rely on. The frame after connecting has to run before the client is
        // ready to make or join a room.
        Client().SetAutomaticallySyncScene(true);
        ASSERT_TRUE(Client().ConnectUsingSettings());
        _runtime.StepFrames(1);
        ASSERT_TRUE(Client().IsConnectedAndReady());
    }
};

TEST_F(ConnectedLoaderTest, TheMasterLoadsTheMapForTheWholeRoom) {
    Connect();
    // Making the room is what makes this client the master. The peer joins later and serves to
    // observe which level the room is given.
    ASSERT_TRUE(Client().CreateRoom("Room", {}));
    _runtime.StepFrames(1);
    ASSERT_TRUE(Client().IsMasterClient());
    engine::realtime::ScriptedPeer& peer = StandIn().AddPeer("Peer");
    ASSERT_TRUE(peer.JoinRoom("Room"));

    SceneLoader::TargetSceneName = "Egypet_MP_Map";
    StartLoader();
    ASSERT_TRUE(ReachScene("Egypet_MP_Map"));
    EXPECT_EQ(peer.LevelName(), "Egypet_MP_Map") << "the room follows the master";
    EXPECT_EQ(SceneLoader::TargetSceneName, "Egypet_MP_Map") << "only a local load forgets the target";
    EXPECT_FALSE(RetryCallbacksSet()) << "the loader scene ended";
    EXPECT_EQ(Percents(_shown), (std::vector<int>{1, 15, 20}));
}

struct NonMasterCase {
    const char* name;
    bool masterLoads;
};

class NonMasterLoaderTest : public ConnectedLoaderTest,
                            public ::testing::WithParamInterface<NonMasterCase> {};

// A client that is not the master goes through both waits, then shows 50 and stays in the loader
// scene until the master's load arrives or 20 s have passed.
TEST_P(NonMasterLoaderTest, WaitsForTheMastersLoadAndGivesUpAfterTwentySeconds) {
    // The peer makes the room before this client joins, so this client enters as an ordinary
    // member.
    engine::realtime::ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    Connect();
    ASSERT_TRUE(Client().JoinRoom("Room"));
    _runtime.StepFrames(1);
    ASSERT_TRUE(Client().InRoom());
    ASSERT_FALSE(Client().IsMasterClient());

    SceneLoader::TargetSceneName = "Germany_MP_Map";
    StartLoader();
    ASSERT_TRUE(ReachProgress(50));
    ASSERT_NE(SceneLoader::Current(), nullptr);
    // By id: the next loader may be made at the address of the one it replaces.
    const int waiting = SceneLoader::Current()->InstanceId();
    engine::testing::UiDriver ui(_runtime.Get());
    EXPECT_EQ(ui.Text(Script::Content::LoaderMatchLabelPath),
              LocalizationManager::Localize("connection_to_room"));
    EXPECT_EQ(Percents(_shown), (std::vector<int>{1, 15, 20, 50}));
    // Taken from the journal entry and not from the current time, so the 20 s count from the
    // moment the wait began.
    const double waitingSince = Find(50)->at;

    if (GetParam().masterLoads) {
        // Ten seconds is half the limit. The 15 s pumped after the load bring the clock to about
        // 25 s, past the point where a surviving timer would have left the room.
        PumpFor(10.0);
        master.LoadLevel("Germany_MP_Map");
        ASSERT_TRUE(ReachScene("Germany_MP_Map"));
        EXPECT_FALSE(RetryCallbacksSet());
        PumpFor(15.0);
        EXPECT_EQ(ActiveScene(), "Germany_MP_Map") << "the give-up timer went with the loader";
        EXPECT_TRUE(Client().InRoom());
        return;
    }
    // Looks at 19.9 s and again 0.3 s later, which pins the giving up to a narrow span around 20
    // s.
    PumpUntil([&] { return _runtime->Now() >= waitingSince + 19.9; });
    EXPECT_TRUE(Client().InRoom());
    ASSERT_NE(SceneLoader::Current(), nullptr);
    EXPECT_EQ(SceneLoader::Current()->InstanceId(), waiting);
    PumpFor(0.3);
    EXPECT_FALSE(Client().InRoom()) << "left the room on giving up";
    // Giving up is itself a request for the hangar through the loader, so the target changes and a
    // second loader takes the place of the waiting one.
    EXPECT_EQ(SceneLoader::TargetSceneName, SceneLoader::HangarSceneName);
    ASSERT_NE(SceneLoader::Current(), nullptr);
    EXPECT_NE(SceneLoader::Current()->InstanceId(), waiting) << "a new loader pass towards the hangar";
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), Script::Utils::QualityAssistant::HangarLevel);
}

INSTANTIATE_TEST_SUITE_P(Masters, NonMasterLoaderTest,
                         ::testing::Values(NonMasterCase{"MasterLoadsInTime", true},
                                           NonMasterCase{"NoLoadComes", false}),
                         [](const ::testing::TestParamInfo<NonMasterCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- the whole start-up against the real backend
// -------------------------------------------------------------

test_support::BackendProcess::Options BackendOnAFixedPort() {
    test_support::BackendProcess::Options options;
    // Fixed, so that the server comes back where the client looks for it after a stop.
    options.port = FaultServer::UnusedPort();
    return options;
}

class SceneLoaderBackendTest : public SceneLoaderTest {
  protected:
    // Starts the server in the constructor, which runs before SetUp, so its address is there when
    // the base fixture asks for it.
    SceneLoaderBackendTest() : _backend(BackendOnAFixedPort()) { _backend.Start(); }

    void SetUp() override {
        SceneLoaderTest::SetUp();
        // The server accepts its own key; with another one the pass stops behind the connection
        // error.
        Script::Profile::BackendSettings::SetApiKey(_backend.ApiKey());
    }

    std::string BaseAddress() override { return _backend.BaseUrl(); }

    // Reads the server's own table, so that the id held by the client is compared with what was
    // stored and not with a copy of itself.
    std::string ServerIdInDatabase(const std::string& battleId) const {
        const backend_testing::Database database(_backend.DatabasePath());
        return database.Value("SELECT server_id FROM fight WHERE client_id = '" + battleId + "'");
    }

    // A tutorial battle is one against one, offline, and has neither room nor team, yet it is
    // still registered with the server. The last check ties the client's id for it to the
    // server's.
    void ExpectATutorialRecordOfTheServer() {
        const std::shared_ptr<Script::Data::BattleInfo> battle = GameState::CurrentBattleInfo;
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(battle->MatchMode(), Script::Enums::MatchMode::Tutorial);
        EXPECT_EQ(battle->PlayersCount(), Script::Enums::PlayersCount::OneXOne);
        EXPECT_FALSE(battle->IsOnlineMatch());
        EXPECT_EQ(battle->OnlineRoomName(), "");
        EXPECT_EQ(battle->PlayerTeam(), Script::Enums::Team::None);
        EXPECT_FALSE(battle->ServerId().empty());
        EXPECT_EQ(ServerIdInDatabase(battle->Id()), battle->ServerId());
    }

    test_support::BackendProcess _backend;
};

// The tutorial is not finished on a new device, so the requested MilitaryBase_MP_Map gives way to
// the tutorial map. The second pass skips 5 and 10 because the profile is loaded, but still
// registers a battle of its own.
TEST_F(SceneLoaderBackendTest, ANewDeviceGoesToTheTutorialWhateverWasAskedAndEveryPassMakesANewRecord) {
    SceneLoader::TargetSceneName = "MilitaryBase_MP_Map";
    StartLoader();
    ASSERT_TRUE(ReachScene(SceneLoader::TutorialMapName));
    EXPECT_EQ(StepsUpTo(15), (std::vector<int>{1, 5, 10, 15}));
    EXPECT_TRUE(GameState::IsProfileLoaded);
    EXPECT_FALSE(ProjectPrefsV2::ProfileToken().empty()) << "the import made a server profile";
    // The two matchmaking waits take at least 4 s and 2 s, so less than one second leaves no room
    // for either.
    EXPECT_LT(_runtime->Now() - Find(15)->at, 1.0) << "no matchmaking waits before the tutorial";
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(),
              Script::Utils::QualityAssistant::BattleQualityLevel);
    EXPECT_FALSE(RetryCallbacksSet());
    ExpectATutorialRecordOfTheServer();
    const std::string firstBattle = GameState::CurrentBattleInfo->Id();
    const std::string firstFight = GameState::CurrentBattleInfo->ServerId();

    // The tutorial's restart after a death passes its own scene.
    _shown.clear();
    SceneLoader::LoadScene(SceneLoader::TutorialMapName);
    // The tutorial map is already the active scene. Without this frame, which brings in the
    // loader, ReachScene would succeed at once on the old map.
    _runtime.StepFrames(1);
    ASSERT_TRUE(ReachScene(SceneLoader::TutorialMapName));
    EXPECT_EQ(StepsUpTo(15), (std::vector<int>{1, 15})) << "later passes skip the start-up";
    ExpectATutorialRecordOfTheServer();
    EXPECT_NE(GameState::CurrentBattleInfo->Id(), firstBattle);
    EXPECT_NE(GameState::CurrentBattleInfo->ServerId(), firstFight);
}

// The first pass is there to create the server profile and mark it as loaded; the tutorial is then
// marked as done by hand, so the second pass can choose the hangar.
TEST_F(SceneLoaderBackendTest, AfterTheTutorialAnEmptyTargetLoadsTheHangarWithFreshBoardsAndQuests) {
    StartLoader();
    ASSERT_TRUE(ReachScene(SceneLoader::TutorialMapName));
    ProjectPrefsV2::Player::SetIsTutorialCompleted(true);

    _shown.clear();
    SceneLoader::TargetSceneName.clear();
    StartLoader();
    ASSERT_TRUE(ReachScene(SceneLoader::HangarSceneName));
    // 20 follows the boards' answer and 25 the quests', which matches the values the HangarAwait
    // cases stop at.
    EXPECT_EQ(StepsUpTo(25), (std::vector<int>{1, 15, 20, 25}));
    EXPECT_NE(Script::Meta::LeaderBoardsProvider::Instance().LeaderBoards, nullptr);
    EXPECT_NE(Script::Meta::QuestsProvider::Instance().QuestsCards, nullptr);
    EXPECT_NE(Script::Ui::Screens::UiSystem::Instance(), nullptr) << "the hangar's screens started";
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), Script::Utils::QualityAssistant::HangarLevel);
    EXPECT_EQ(SceneLoader::TargetSceneName, "");
    EXPECT_FALSE(RetryCallbacksSet());
}

TEST_F(SceneLoaderBackendTest, ADeviceThatFinishedTheTutorialOfflineStartsInTheHangar) {
    // Written through ProjectPrefs but checked below through ProjectPrefsV2. The start-up steps
    // have to carry the flag over before the scene is chosen, or this device would be sent to the
    // tutorial.
    Script::Utils::ProjectPrefs::SetIsTutorialCompleted(true);
    StartLoader();
    ASSERT_TRUE(ReachScene(SceneLoader::HangarSceneName));
    EXPECT_EQ(StepsUpTo(25), (std::vector<int>{1, 5, 10, 15, 20, 25}));
    EXPECT_TRUE(ProjectPrefsV2::Player::IsTutorialCompleted());
}

TEST_F(SceneLoaderBackendTest, AnOutdatedVersionStopsWithTheStoreButton) {
    // Starts with neither 1.0. nor 1.1., the two entries in the real server's list.
    engine::Application::SetVersion("0.5.0");
    StartLoader();
    PumpUntil([] {
        return SceneLoader::Current() != nullptr && SceneLoader::Current()->IsNewVersionButtonShown();
    });
    // The button marks the end of the check; the extra seconds show that the pass goes no further.
    PumpFor(3.0);
    SceneLoader* loader = SceneLoader::Current();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->IsConnectionErrorShown());
    EXPECT_EQ(loader->ConnectionErrorMessage(), LocalizationManager::Localize("version_outdated"));
    EXPECT_EQ(Percents(_shown), (std::vector<int>{1, 5}));
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneName);
    EXPECT_FALSE(GameState::IsProfileLoaded);
    EXPECT_EQ(_log.Count(engine::LogLevel::Info, "Version is outdated. 0.5.0 not in (1.0.,1.1.)\n"), 1);

    engine::testing::UiDriver ui(_runtime.Get());
    ui.Click(Script::Content::LoaderNewVersionButtonPath);
    EXPECT_EQ(engine::Application::OpenedUrls(),
              (std::vector<std::string>{Script::Utils::ProjectConstants::GetStoreLink()}));
}

TEST_F(SceneLoaderBackendTest, ARefusedApiKeyStopsBehindTheConnectionErrorText) {
    // Replaces the key that SetUp stored, before the first request is sent. The refusal stops the
    // pass like a server error does, without the store button that an outdated version gets.
    Script::Profile::BackendSettings::SetApiKey("not-the-servers-key");
    StartLoader();
    PumpFor(5.0);
    ExpectStoppedBehindTheConnectionError();
    EXPECT_FALSE(GameState::IsProfileLoaded);
}

// With no server to answer, the first request is repeated and not given up. Progress stays at 1
// behind the panel, and the same pass carries on once the server is back, without a new loader
// being started.
TEST_F(SceneLoaderBackendTest, TheBackendDownAtStartShowsThePanelAndTheRoadGoesOnOnceItIsUp) {
    _backend.Stop();
    StartLoader();
    PumpFor(3.5);
    SceneLoader* loader = SceneLoader::Current();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->IsConnectionErrorShown());
    EXPECT_EQ(loader->ConnectionErrorMessage(), LocalizationManager::Localize("connection_error"));
    EXPECT_EQ(Percents(_shown), (std::vector<int>{1}));

    _backend.Start();
    ASSERT_TRUE(ReachScene(SceneLoader::TutorialMapName));
    EXPECT_EQ(StepsUpTo(15), (std::vector<int>{1, 5, 10, 15}));
    ASSERT_NE(Find(5), nullptr);
    // The panel's state was recorded as 5 was shown, so the panel must be hidden before that
    // progress event and not merely some time later.
    EXPECT_FALSE(Find(5)->panelShown) << "the answer hid the panel";
    ExpectATutorialRecordOfTheServer();
}

// ---- the static entry points and the button
// --------------------------------------------------------------------

TEST(SceneLoaderEntryTest, TheRandomBattleLoadersPickEveryMapAndSayWhichWay) {
    // Pairs an entry point with the text its log line starts with; the map's name follows it.
    struct Entry {
        void (*load)();
        const char* logPrefix;
    };
    const Entry entries[] = {
        {&SceneLoader::LoadRandomBattleSceneLocal, "[SceneLoader] LoadRandomBattleSceneLocal() "},
        {&SceneLoader::LoadRandomBattleSceneNetwork, "[SceneLoader] LoadRandomBattleSceneNetwork() "}};
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.logPrefix);
        engine::testing::SteppedRuntime runtime;
        // A new log for each entry point, so the count of 120 below covers one of them alone.
        engine::testing::LogCapture log;
        // Starts from the hangar's level so that the last check can tell that a battle request
        // changed it.
        engine::QualitySettings::SetQualityLevel(Script::Utils::QualityAssistant::HangarLevel);
        std::set<std::string> picked;
        // No frame runs in this loop, so the target and the log line are those of the call just
        // made. The picks are not seeded, and 120 calls make a missed map very unlikely: with six
        // maps drawn evenly, about two chances in a billion.
        for (int i = 0; i < 120; ++i) {
            entry.load();
            picked.insert(SceneLoader::TargetSceneName);
            const auto infos = log.Texts(engine::LogLevel::Info);
            ASSERT_FALSE(infos.empty());
            EXPECT_EQ(infos.back(), entry.logPrefix + SceneLoader::TargetSceneName);
        }
        EXPECT_EQ(picked,
                  std::set<std::string>(SceneLoader::BattleMaps.begin(), SceneLoader::BattleMaps.end()));
        // Summed over the known maps, the lines must equal the calls, so no call logs twice or
        // names a map outside the list.
        int lines = 0;
        for (const std::string& map : SceneLoader::BattleMaps) {
            lines += log.Count(engine::LogLevel::Info, entry.logPrefix + map);
        }
        EXPECT_EQ(lines, 120);
        EXPECT_NE(engine::QualitySettings::GetQualityLevel(), Script::Utils::QualityAssistant::HangarLevel);
        // Static, so it would otherwise carry over into the next entry and the next test.
        SceneLoader::TargetSceneName.clear();
    }
}

TEST(SceneLoaderEntryTest, TheButtonLoadsItsSceneThroughTheLoader) {
    engine::testing::SteppedRuntime runtime;
    engine::GameObject& object = engine::GameObject::CreateUi("Play");
    auto& button = object.AddComponent<engine::ui::Button>();
    object.AddComponent<Script::Utils::LoadSceneFromButton>().sceneName = "SceneHangar";
    // The component attaches its listener once a frame has run; a press before that would do
    // nothing.
    runtime.StepFrames(1);
    EXPECT_EQ(button.OnClick().ListenerCount(), 1);

    // Begins with a different target, so the check after the press can pass only if the press
    // changed it. No frame follows, so the request is tested and not the load.
    SceneLoader::TargetSceneName = "USSR_MP_Map";
    button.Press();
    EXPECT_EQ(SceneLoader::TargetSceneName, "SceneHangar");
    SceneLoader::TargetSceneName.clear();
}

}  // namespace
