// The game client, headless: starts the runtime on the entry scene and runs it.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/content/GameContent.h"
#include "game/foundation/Languages.h"
#include "game/foundation/LocalizationManager.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/BackendSettings.h"

namespace {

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
    CLI::App app{"War shooter game client (headless)"};
    int frames = 60;
    std::string language;
    if (const char* env = std::getenv("GAME_LANGUAGE"); env != nullptr) {
        language = env;
    }
    app.add_option("--frames", frames, "Frames to run before exiting")->check(CLI::PositiveNumber);
    app.add_option("--language", language,
                   "Device language by English name (e.g. Russian); env GAME_LANGUAGE");
    // The environment first, so that an option given on the command line wins over it.
    Script::Profile::BackendSettings::ReadEnvironment();
    std::string backendUrl = Script::Profile::BackendSettings::ServerUri();
    std::string apiKey = Script::Profile::BackendSettings::ApiKey();
    app.add_option("--backend-url", backendUrl, "Base address of the game backend; env GAME_BACKEND_URL")
        ->capture_default_str();
    app.add_option("--api-key", apiKey, "The client's backend API key; env GAME_BACKEND_API_KEY");
    CLI11_PARSE(app, argc, argv);
    Script::Profile::BackendSettings::SetServerUri(backendUrl);
    Script::Profile::BackendSettings::SetApiKey(apiKey);

    if (!language.empty()) {
        const engine::SystemLanguage systemLanguage = engine::LanguageFromName(language);
        if (systemLanguage == engine::SystemLanguage::Unknown && language != "Unknown") {
            std::fprintf(stderr, "unknown language '%s'\n", language.c_str());
            return 2;
        }
        engine::Application::SetSystemLanguage(systemLanguage);
    }

    engine::Runtime runtime;
    Script::Content::RegisterGameContent();
    engine::SceneManager::LoadScene(Script::Content::EntrySceneName);
    runtime.StepFrames(frames);

    Script::Utils::LocalizationManager::Initialize();
    std::printf("platform: %s%s\n",
                std::string(engine::PlatformName(engine::Application::Platform())).c_str(),
                engine::Application::IsEditor() ? " (editor)" : "");
    std::printf("scene: %s\n", engine::SceneManager::GetActiveScene().Name().c_str());
    std::printf("language: %s (column \"%s\")\n",
                std::string(LanguagesName(Script::Utils::LocalizationManager::Language())).c_str(),
                Script::Utils::LocalizationManager::LanguageKey().c_str());
    std::printf("frames: %d\n", runtime.FrameCount());
    std::printf("backend: %s\n", Script::Profile::BackendSettings::ServerUri().c_str());

    // Before the runtime and the statics go: the timing worker must not outlive what it uses.
    Script::Profile::BackendRepository::Shutdown();
    return 0;
}
