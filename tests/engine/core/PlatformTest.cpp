/*
 * Checks the services around the engine: application state, random draws, GUIDs, asset lookup and
 * log formatting. Much of this state is static and outlives a single test, so tests that change
 * the application or the resources reset them again. The asset test works on real files in a
 * temporary directory, while the others stay in memory. Refusals and formatted messages are
 * observed through a LogCapture that is in place before the calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

TEST(PlatformTest, DefaultsPresentAnAndroidPhoneNotTheEditor) {
    Application::Reset();
    EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::IsEditor());
    Application::SetPlatform(RuntimePlatform::WindowsEditor);
    EXPECT_TRUE(Application::IsEditor());
    Application::Reset();
}

TEST(PlatformTest, LanguageNamesRoundTrip) {
    EXPECT_EQ(LanguageName(SystemLanguage::Hungarian), "Hungarian");
    EXPECT_EQ(LanguageFromName("SerboCroatian"), SystemLanguage::SerboCroatian);
    // Names are matched with their case, so the lower-case form is not found and gives Unknown
    // rather than an error.
    EXPECT_EQ(LanguageFromName("russian"), SystemLanguage::Unknown);
}

TEST(PlatformTest, QuitTellsComponentsAndStopsTheLoop) {
    testing::SteppedRuntime runtime;
    struct Listener : Component {
        int quits = 0;
        void OnApplicationQuit() override { ++quits; }
    };
    Listener& listener = GameObject::Create("L").AddComponent<Listener>();
    Application::Quit();
    // A repeated request must not tell the components again, so the count stays 1.
    Application::Quit();
    EXPECT_EQ(listener.quits, 1);
    EXPECT_TRUE(runtime->QuitRequested());
    // Quitting was requested beforehand, so Run returns instead of looping, with exit code 0.
    EXPECT_EQ(runtime->Run(), 0);
}

TEST(PlatformTest, OpenUrlIsRecorded) {
    Application::Reset();
    Application::OpenURL("https://example.invalid/app");
    ASSERT_EQ(Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(Application::OpenedUrls()[0], "https://example.invalid/app");
    Application::Reset();
}

TEST(PlatformTest, IntegerDrawsExcludeTheUpperBoundAndRealDrawsStayInside) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
        const float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    // The values 0, 1 and 2 have all come up; the fixed seed makes the outcome the same on each
    // run.
    EXPECT_EQ(seen.size(), 3u);
    // An empty range gives its lower bound instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A range of width 1 at the lowest int leaves a single possible result, which the draw must
    // reach without overflow.
    EXPECT_EQ(Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1),
              std::numeric_limits<int>::min());
}

TEST(PlatformTest, SeededDrawsRepeat) {
    Random::InitState(42);
    const int a = Random::Range(0, 1000000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(PlatformTest, GuidsAre32LowerCaseHexDigitsAndDiffer) {
    const std::regex shape("^[0-9a-f]{32}$");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = NewGuid();
        EXPECT_TRUE(std::regex_match(guid, shape)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(PlatformTest, TextAssetsComeFromRegisteredTextsThenFilesAndNeverOutsideTheRoot) {
    // The GUID in the name keeps runs from meeting each other's files.
    const auto root = std::filesystem::temp_directory_path() / ("assets-test-" + NewGuid());
    std::filesystem::create_directories(root / "maps");
    std::ofstream(root / "maps" / "Arena.json") << "{\"size\": 3}";
    std::ofstream(root / "notes.txt") << "hello";
    Resources::SetAssetsRoot(root);

    EXPECT_EQ(Resources::LoadText("maps/Arena"), "{\"size\": 3}");
    EXPECT_EQ(Resources::LoadText("notes"), "hello");
    EXPECT_FALSE(Resources::LoadText("missing"));
    Resources::RegisterText("notes", "override");
    // The file notes.txt still exists, but a registered text takes precedence over it.
    EXPECT_EQ(Resources::LoadText("notes"), "override");

    testing::LogCapture log;
    EXPECT_FALSE(Resources::LoadText("../etc/passwd"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
    // One entry for climbing out with ".." and one for the absolute path; both are refused before
    // any lookup result counts.
    EXPECT_EQ(log.CountContaining("Refused asset path"), 2);

    Resources::Clear();
    Resources::SetAssetsRoot({});
    std::filesystem::remove_all(root);
}

TEST(PlatformTest, SpritesAreNamedByTheirLastPathSegment) {
    Resources::RegisterSprite("Germany/G5_N");
    Resources::RegisterSprite("Знак");  // UTF-8 names are plain bytes here
    auto sprite = Resources::LoadSprite("Germany/G5_N");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "G5_N");
    EXPECT_NE(Resources::LoadSprite("Знак"), nullptr);
    // Sprites are looked up by their full path; the short name is only a label on the result.
    EXPECT_EQ(Resources::LoadSprite("G5_N"), nullptr);
    Resources::Clear();
}

TEST(PlatformTest, LogFormatsNumberedPlaceholdersAndWritesPlainMessagesRaw) {
    testing::LogCapture log;
    Log::Error("[LobbyManager] OnJoinedRoom(), isMaster {0}", true);
    // Placeholders pick arguments by index, not by position in the text: {1} is "a" and {0} is
    // "b".
    Log::Error("[Tag] {1} before {0}", "b", "a");
    // Without arguments the text is not treated as a format, so its braces survive.
    Log::Error("[Tag] raw {not a placeholder}");
    Log::Error("[Tag] bad {5}", 1);
    const auto lines = log.Texts(LogLevel::Error);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[LobbyManager] OnJoinedRoom(), isMaster true");
    EXPECT_EQ(lines[1], "[Tag] a before b");
    EXPECT_EQ(lines[2], "[Tag] raw {not a placeholder}");
    // Index 5 has no argument, yet the message is still logged with its original text in it.
    EXPECT_NE(lines[3].find("[Tag] bad {5}"), std::string::npos);
}

}  // namespace
}  // namespace engine
