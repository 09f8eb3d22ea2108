// The game client, headless: starts the runtime on the entry scene and lets it walk its road against
// the game backend, reporting each step on standard output.

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/game/HangarWalk.h"
#include "apps/game/Options.h"
#include "apps/game/Road.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/net/EnetTransport.h"
#include "engine/realtime/net/RealtimeEndpoint.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"
#include "game/data/prefs/ProjectPrefsMaster.h"
#include "game/foundation/Languages.h"
#include "game/foundation/LocalizationManager.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/BackendSettings.h"

namespace {

// Set by the signal handler and read by the main loop between frames; it sits at file scope
// because a handler receives nothing but the signal number.
std::atomic<bool> stopRequested{false};

// Only stores a flag: printing, locking or shutting down the runtime isn't allowed inside a signal
// handler, so the main loop does the actual stopping.
extern "C" void RequestStop(int /*signal*/) {
    stopRequested = true;
}

// The words accepted by --platform. They are matched without regard to case, so "Android" works
// too, and a word outside the table is a parse error.
const std::map<std::string, engine::RuntimePlatform> PlatformOptions{
    {"android", engine::RuntimePlatform::Android},
    {"iphone", engine::RuntimePlatform::IPhonePlayer},
    {"windows-player", engine::RuntimePlatform::WindowsPlayer},
    {"windows-editor", engine::RuntimePlatform::WindowsEditor},
    {"osx-player", engine::RuntimePlatform::OSXPlayer},
    {"osx-editor", engine::RuntimePlatform::OSXEditor},
    {"linux-player", engine::RuntimePlatform::LinuxPlayer},
    {"linux-editor", engine::RuntimePlatform::LinuxEditor},
    {"other", engine::RuntimePlatform::Other},
};

const std::map<std::string, engine::ClockKind> ClockOptions{
    {"simulated", engine::ClockKind::Simulated},
    {"realtime", engine::ClockKind::RealTime},
};

// The exit code of a run that cannot start because its data files are missing or unreadable.
constexpr int MissingDataExitCode = 4;

// What the game reads before its first frame and cannot run without, missing from `root`.
std::vector<std::string> MissingDataFiles(const std::filesystem::path& root) {
    // Passing an error code makes the filesystem calls answer false instead of throwing, so a path
    // that can't be examined is reported as missing.
    std::error_code error;
    // Without the root everything inside it is missing as well, so only the folder itself is
    // named.
    if (!std::filesystem::is_directory(root, error)) {
        return {root.string() + " (the data folder)"};
    }
    std::vector<std::string> missing;
    if (!std::filesystem::is_regular_file(root / "Localization.json", error)) {
        missing.push_back((root / "Localization.json").string());
    }
    if (!std::filesystem::is_directory(root / Script::Content::MapAssetFolder, error)) {
        missing.push_back((root / Script::Content::MapAssetFolder).string());
    }
    return missing;
}

// Says what is missing on standard error; false when the game cannot start.
bool CheckDataFiles() {
    const std::filesystem::path root = engine::Resources::AssetsRoot();
    const std::vector<std::string> missing = MissingDataFiles(root);
    for (const std::string& path : missing) {
        std::fprintf(stderr, "game: missing data: %s\n", path.c_str());
    }
    if (!missing.empty()) {
        std::fprintf(stderr, "game: set GAME_ASSETS_DIR to the game's assets folder (now %s)\n",
                     root.string().c_str());
    }
    return missing.empty();
}

// Looks the enum value up in the member table and answers its name there; a value the table lacks
// reads as "English".
std::string_view LanguagesName(Script::Enums::Languages language) {
    for (const auto& [name, member] : Script::Enums::LanguagesMembers) {
        if (member == language) {
            return name;
        }
    }
    return "English";
}

}  // namespace

int main(int argc, char** argv) {
    // One report line reaches a reader (a pipe, a log file) as soon as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    CLI::App app{"War shooter game client (headless)"};
    game_app::Options options;
    // Read before parsing, so that --language overwrites it. A variable that is set but empty
    // leaves the language empty, which later means that no device language is set.
    if (const char* env = std::getenv("GAME_LANGUAGE"); env != nullptr) {
        options.language = env;
    }
    // The environment first, so that an option given on the command line wins over it.
    Script::Profile::BackendSettings::ReadEnvironment();
    options.backend = Script::Profile::BackendSettings::ServerUri();
    options.apiKey = Script::Profile::BackendSettings::ApiKey();
    // Kept apart from options.seed so that an explicit --seed 0 can be told from no seed at all;
    // the option's own state decides below whether it is copied.
    std::uint32_t seed = 0;
    if (const char* env = std::getenv("GAME_REALTIME_URL"); env != nullptr) {
        options.realtime = env;
    }

    app.add_option("--backend", options.backend, "Base address of the game backend; env GAME_BACKEND_URL")
        ->capture_default_str();
    app.add_option("--realtime", options.realtime,
                   "HOST:PORT of the room server (game-realtime); env GAME_REALTIME_URL. Without it every "
                   "battle is offline");
    app.add_option(
        "--api-key", options.apiKey,
        "The client's backend API key; env GAME_BACKEND_API_KEY (keeps it out of the process list)");
    app.add_option("--data-dir", options.dataDirectory,
                   "Folder of the game's files (preference store); env GAME_DATA_DIR");
    app.add_option("--platform", options.platform, "The device the game presents itself as")
        ->transform(CLI::CheckedTransformer(PlatformOptions, CLI::ignore_case))
        ->capture_default_str();
    app.add_option("--language", options.language,
                   "Device language by English name (e.g. Russian); env GAME_LANGUAGE");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the game's random draws");
    app.add_option("--clock", options.clock,
                   "simulated: fixed 1/60 s frames as fast as the machine goes; realtime: the wall clock")
        ->transform(CLI::CheckedTransformer(ClockOptions, CLI::ignore_case));
    app.add_option("--exit-on-scene", options.exitOnScene, "Exit 0 once this scene has loaded");
    app.add_option("--max-seconds", options.maxSeconds, "Stop after this many seconds of the game's clock")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--autoplay", options.autoplay,
                 "Play the road a new player walks (tutorial, hangar, one battle, the hangar after it), then "
                 "exit (0 when it was walked)");
    app.add_option("--autoplay-mode", options.autoplayMode,
                   "The battle mode autoplay chooses on the battle-mode screen")
        ->check(CLI::IsMember(game_app::HangarWalk::Modes()))
        ->capture_default_str();
    app.add_option(
           "--autoplay-opponent", options.autoplayOpponent,
           "Online: whether autoplay's battle needs another player (player) or also fights the room's "
           "bots when nobody comes (any)")
        ->check(CLI::IsMember({"any", "player"}))
        ->capture_default_str();
    app.add_flag(
        "--autoplay-straight-to-battle", options.autoplayStraightToBattle,
        "Autoplay launches its battle on arriving in the hangar, without visiting the other screens");
    app.add_flag("--earlier-offline-game", options.earlierOfflineGame,
                 "Present the device as one where the earlier offline game was played past its tutorial");
    // Returns from main on a parse error or after printing the help, with the exit code CLI11
    // chooses. The code below can rely on options that passed their checks.
    CLI11_PARSE(app, argc, argv);
    if (*seedOption) {
        options.seed = seed;
    }

    std::optional<engine::realtime::net::RealtimeEndpoint> realtime;
    if (!options.realtime.empty()) {
        realtime = engine::realtime::net::RealtimeEndpoint::Parse(options.realtime);
        if (!realtime) {
            std::fprintf(stderr, "--realtime: '%s' is not HOST:PORT\n", options.realtime.c_str());
            return 2;
        }
        // The factory holds its own copy of the endpoint, so it doesn't depend on a local variable
        // of main whenever a transport is created.
        engine::realtime::RealtimeClient::SetTransportFactory([endpoint = *realtime] {
            return std::make_unique<engine::realtime::net::EnetTransport>(endpoint);
        });
    } else {
        // No room server: the client's connect attempts fail as for an unreachable one.
        engine::realtime::RealtimeClient::SetTransportFactory([] {
            engine::realtime::RealtimeStandIn& standIn = engine::realtime::RealtimeStandIn::Current();
            standIn.SetReachable(false);
            return standIn.CreateClientTransport();
        });
    }
    // Writes the final values back: they started as the environment's, were perhaps replaced on
    // the command line, and the settings must hold the winner before the game starts.
    Script::Profile::BackendSettings::SetServerUri(options.backend);
    Script::Profile::BackendSettings::SetApiKey(options.apiKey);
    engine::Application::SetPlatform(options.platform);
    if (!options.dataDirectory.empty()) {
        engine::Application::SetDataDirectory(options.dataDirectory);
    }
    if (!options.language.empty()) {
        const engine::SystemLanguage systemLanguage = engine::LanguageFromName(options.language);
        // Unknown is both the answer for a name that isn't recognized and a value that may be
        // asked for. Typing "Unknown" therefore passes, while a misspelling such as "Rusian" ends
        // the run with code 2.
        if (systemLanguage == engine::SystemLanguage::Unknown && options.language != "Unknown") {
            std::fprintf(stderr, "unknown language '%s'\n", options.language.c_str());
            return 2;
        }
        engine::Application::SetSystemLanguage(systemLanguage);
    }
    // With a given seed the draws start from the same state on each run. Otherwise the steady
    // clock's tick count, cut to its low 32 bits, makes runs differ.
    engine::Random::InitState(options.seed.value_or(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    // From here on an interrupt no longer kills the process. One that arrives while the data is
    // loading is only noted, and ends the run when the loop first looks at the flag.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    // Comes before the localization is loaded, so that an absent file is named together with the
    // folder hint rather than showing up as a load error.
    if (!CheckDataFiles()) {
        return MissingDataExitCode;
    }
    // Must follow SetDataDirectory, because the preference store lives in that folder and the mark
    // would otherwise go elsewhere.
    if (options.earlierOfflineGame) {
        Script::Utils::ProjectPrefsMaster::SetIsTutorialCompleted(true);
    }
    // A file that exists but can't be loaded ends with the same exit code as a missing one; only
    // the message differs.
    try {
        Script::Utils::LocalizationManager::Initialize();
    } catch (const Script::Utils::LocalizationLoadError& error) {
        std::fprintf(stderr, "game: unreadable data: %s\n", error.what());
        return MissingDataExitCode;
    }
    // LanguagesName answers a string_view, which needn't end in a null character as %s requires,
    // so it is copied into a string that lives until the call returns.
    std::printf("[game] platform: %s%s, version %s, language %s (column \"%s\"), backend %s\n",
                std::string(engine::PlatformName(engine::Application::Platform())).c_str(),
                engine::Application::IsEditor() ? " (editor)" : "", engine::Application::Version().c_str(),
                std::string(LanguagesName(Script::Utils::LocalizationManager::Language())).c_str(),
                Script::Utils::LocalizationManager::LanguageKey().c_str(), options.backend.c_str());

    std::printf("[game] realtime: %s\n", realtime ? realtime->ToString().c_str() : "none (offline battles)");

    int exitCode = 0;
    {
        engine::Runtime runtime(engine::RuntimeSettings{.clock = options.clock});
        Script::Content::InitializeServices();
        Script::Content::RegisterGameContent();
        game_app::Road road(runtime, options);
        engine::SceneManager::LoadScene(Script::Content::EntrySceneName);

        // Ends when the game quits, the road has an exit code, a signal came or the time limit is
        // reached. The flag is checked before stepping, so no further frame runs once a stop has
        // been seen.
        while (!runtime.QuitRequested() && !road.ExitCode()) {
            if (stopRequested) {
                break;
            }
            // The frame comes first, so the road acts on what that frame produced and its gestures
            // are there for the next one.
            runtime.StepPaced();
            road.Act();
            // Zero means no limit. With 60 the loop ends after the first frame whose game clock
            // reads 60 s or more, which under the simulated clock can be far less in real time.
            if (options.maxSeconds > 0 && runtime.Now() >= options.maxSeconds && !road.ExitCode()) {
                break;
            }
        }
        // The order sets which result counts: the road's own code comes first, then a requested
        // stop or quit, which is a success. What remains is the time limit: it gives 3 when
        // autoplay or a scene was the goal, and stays 0 when the run had none.
        if (road.ExitCode()) {
            exitCode = *road.ExitCode();
        } else if (stopRequested || runtime.QuitRequested()) {
            exitCode = 0;
        } else if (options.autoplay || !options.exitOnScene.empty()) {
            const std::string goal =
                options.exitOnScene.empty() ? "the end of the road" : options.exitOnScene;
            std::printf("[game] stopped after %.1f s without reaching %s\n", runtime.Now(), goal.c_str());
            exitCode = 3;
        }
        // The run ends as the application quits on a device: every component hears of it (the quit
        // signal stops the backend client's loops, the reminders are scheduled).
        if (!engine::Application::IsQuitting()) {
            engine::Application::Quit();
        }
        // Comes after the quit, so the report can include what the components did in response to
        // it.
        road.ReportServices();
        if (!road.Failure().empty()) {
            std::fprintf(stderr, "game: %s\n", road.Failure().c_str());
        }
        std::printf("[game] frames %d, game clock %.2f s; exit %d\n", runtime.FrameCount(), runtime.Now(),
                    exitCode);
        // Before the runtime and the statics go: the timing worker must not outlive what it uses.
        Script::Profile::BackendRepository::Shutdown();
    }
    return exitCode;
}
