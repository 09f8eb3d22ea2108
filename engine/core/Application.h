#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class RuntimePlatform {
    Android,
    IPhonePlayer,
    WindowsPlayer,
    WindowsEditor,
    OSXPlayer,
    OSXEditor,
    LinuxPlayer,
    LinuxEditor,
    Other,
};
std::string_view PlatformName(RuntimePlatform platform);

// The device's language as the platform reports it, by English name.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};
std::string_view LanguageName(SystemLanguage language);
// The language whose English name is `name` (exact); Unknown when none.
SystemLanguage LanguageFromName(std::string_view name);

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the game may ask of the platform it runs on. Every value is a setting of the runtime, so a test
// or the headless run can present the game as any device. Defaults: an Android phone, not the editor.
class Application {
  public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    // True for the two editor platforms (our desktop developer mode).
    static bool IsEditor();

    static const std::string& Version();
    static void SetVersion(std::string version);

    static SystemLanguage GetSystemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // -1 means the platform's default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int frameRate);

    // Recorded, never passed to a shell or browser here.
    static void OpenURL(std::string url);
    static const std::vector<std::string>& OpenedUrls();

    // Where the game keeps its files: GAME_DATA_DIR, else $XDG_DATA_HOME/war-shooter, else
    // ~/.local/share/war-shooter.
    static std::filesystem::path DataDirectory();
    static void SetDataDirectory(std::filesystem::path directory);

    // Asks the runtime to quit: OnApplicationQuit reaches every component, then the frame loop stops.
    static void Quit();
    static bool IsQuitting();

    static bool IsPaused();
    // Tells every component OnApplicationPause(paused) when the state changes.
    static void SetPaused(bool paused);

    // Back to the defaults above (tests call this between cases).
    static void Reset();
};

// The screen the game draws to, in pixels. Defaults: 1920 x 1080 landscape, safe area the whole screen.
class Screen {
  public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int Width();
    static int Height();
    static void SetResolution(int width, int height);
    static Rect SafeArea();
    static void SetSafeArea(Rect area);
    static float Dpi();
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    static void Reset();
};

}  // namespace engine
