/*
 * Keeps the application and screen settings in two process-wide state objects that the static
 * accessors read and write without locking. Most setters only store a value; Quit and SetPaused
 * also notify the current runtime when there is one. The data directory is worked out on first
 * request. Application::Reset and Screen::Reset each restore their own state object, so a full
 * return to the defaults needs both.
 */
#include "engine/core/Application.h"

#include <array>
#include <cstdlib>

#include "engine/core/QualitySettings.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// The initializers here are also what Reset restores, because it assigns a freshly built instance.
// A new field needs its default here to be reset properly.
struct ApplicationState {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string version = "1.1.0";
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int targetFrameRate = -1;
    std::vector<std::string> openedUrls;
    std::filesystem::path dataDirectory;
    bool quitting = false;
    bool paused = false;
};

struct ScreenState {
    int width = 1920;
    int height = 1080;
    // While false, the safe area follows the current width and height; once true, the stored
    // rectangle is used unchanged, even after a resolution change, until Screen::Reset.
    bool customSafeArea = false;
    Rect safeArea;
    float dpi = 160.f;
    int sleepTimeout = Screen::SystemSetting;
};

// The local static is built on the first call, so code that runs during another file's static
// initialization still gets a constructed state.
ApplicationState& App() {
    static ApplicationState state;
    return state;
}

ScreenState& ScreenData() {
    static ScreenState state;
    return state;
}

// Indexed by the numeric value of SystemLanguage, so the order must match the enum entry for
// entry: English is enumerator 10 and sits at index 10. A language inserted in only one of the two
// shifts every later name.
constexpr std::array<std::string_view, 43> languageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};

// The first variable that is set and not empty wins; an empty one counts as unset. With none of
// them, the path is relative to the working directory.
std::filesystem::path DefaultDataDirectory() {
    if (const char* dir = std::getenv("GAME_DATA_DIR"); dir && *dir) {
        return dir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "war-shooter";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "war-shooter";
    }
    return std::filesystem::path("var") / "data";
}

}  // namespace

std::string_view PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor:
            return "WindowsEditor";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::OSXEditor:
            return "OSXEditor";
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor:
            return "LinuxEditor";
        case RuntimePlatform::Other:
            return "Other";
    }
    // Reached only by a value that is no enumerator, such as one cast from an integer.
    return "Other";
}

std::string_view LanguageName(SystemLanguage language) {
    // A negative value becomes a huge unsigned index, so the single upper-bound check below
    // catches both ends.
    const auto index = static_cast<std::size_t>(language);
    return index < languageNames.size() ? languageNames[index] : std::string_view("Unknown");
}

SystemLanguage LanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < languageNames.size(); ++i) {
        if (languageNames[i] == name) {
            return static_cast<SystemLanguage>(i);
        }
    }
    return SystemLanguage::Unknown;
}

RuntimePlatform Application::Platform() {
    return App().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    App().platform = platform;
}
bool Application::IsEditor() {
    const RuntimePlatform p = App().platform;
    return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor ||
           p == RuntimePlatform::LinuxEditor;
}

const std::string& Application::Version() {
    return App().version;
}
void Application::SetVersion(std::string version) {
    App().version = std::move(version);
}

SystemLanguage Application::GetSystemLanguage() {
    return App().language;
}
void Application::SetSystemLanguage(SystemLanguage language) {
    App().language = language;
}

NetworkReachability Application::InternetReachability() {
    return App().reachability;
}
void Application::SetInternetReachability(NetworkReachability reachability) {
    App().reachability = reachability;
}

int Application::TargetFrameRate() {
    return App().targetFrameRate;
}
void Application::SetTargetFrameRate(int frameRate) {
    App().targetFrameRate = frameRate;
}

void Application::OpenURL(std::string url) {
    App().openedUrls.push_back(std::move(url));
}
const std::vector<std::string>& Application::OpenedUrls() {
    return App().openedUrls;
}

std::filesystem::path Application::DataDirectory() {
    ApplicationState& app = App();
    // An empty path means not resolved yet. The result is cached, so later changes to the
    // environment go unnoticed, while setting an empty directory makes the next call resolve it
    // again.
    if (app.dataDirectory.empty()) {
        app.dataDirectory = DefaultDataDirectory();
    }
    return app.dataDirectory;
}
void Application::SetDataDirectory(std::filesystem::path directory) {
    App().dataDirectory = std::move(directory);
}

void Application::Quit() {
    ApplicationState& app = App();
    if (app.quitting) {
        return;
    }
    // Set before the broadcast, so a quit callback that calls Quit again returns at the check
    // above instead of broadcasting recursively.
    app.quitting = true;
    if (Runtime* runtime = Runtime::TryCurrent()) {
        // Components are told before the stop is requested. Without a runtime, only the flag
        // records the quit.
        runtime->BroadcastApplicationQuit();
        runtime->RequestQuit();
    }
}
bool Application::IsQuitting() {
    return App().quitting;
}

bool Application::IsPaused() {
    return App().paused;
}
void Application::SetPaused(bool paused) {
    ApplicationState& app = App();
    if (app.paused == paused) {
        return;
    }
    // Stored before the broadcast, so a callback that asks IsPaused sees the new state.
    app.paused = paused;
    if (Runtime* runtime = Runtime::TryCurrent()) {
        runtime->BroadcastApplicationPause(paused);
    }
}

void Application::Reset() {
    // Also forgets the opened URLs, the cached data directory and the quit and pause flags,
    // without sending any callback.
    App() = ApplicationState{};
    QualitySettings::Reset();
}

int Screen::Width() {
    return ScreenData().width;
}
int Screen::Height() {
    return ScreenData().height;
}
void Screen::SetResolution(int width, int height) {
    ScreenData().width = width;
    ScreenData().height = height;
}
Rect Screen::SafeArea() {
    const ScreenState& s = ScreenData();
    return s.customSafeArea ? s.safeArea
                            : Rect(0.f, 0.f, static_cast<float>(s.width), static_cast<float>(s.height));
}
void Screen::SetSafeArea(Rect area) {
    // A separate flag, so that even an empty rectangle counts as a chosen safe area.
    ScreenData().customSafeArea = true;
    ScreenData().safeArea = area;
}
float Screen::Dpi() {
    return ScreenData().dpi;
}
int Screen::SleepTimeout() {
    return ScreenData().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    ScreenData().sleepTimeout = timeout;
}
void Screen::Reset() {
    ScreenData() = ScreenState{};
}

}  // namespace engine
