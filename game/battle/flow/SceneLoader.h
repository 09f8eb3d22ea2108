#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace Script::Utils {

// The loader scene's component. Every scene change passes through the loader scene "SceneLoader": a
// pass runs the start-up sequence (server settings, version check and profile on the first pass of the
// process only), chooses the target, shows the progress bar, a background per target and, before a
// battle map, a simulated matchmaking label, then loads the target: by itself when the client is not
// connected to the realtime service, through the room-wide scene load when it is.
//
// A pass ends silently when the loader is destroyed during one of its waits. Whichever way the loader
// scene ends, the two retry callbacks of BackendOperationWindow are cleared, so a retry in a later
// scene never reaches a loader. Main thread only.
class SceneLoader : public engine::Component {
  public:
    static constexpr const char* SceneName = "SceneLoader";
    static constexpr const char* HangarSceneName = "SceneHangar";
    // The sprite of a target is this prefix and the target's scene name.
    static constexpr const char* BackgroundFolder = "LoaderBackgrounds/";
    // A connected client that is not the room's master waits this long for the master's load.
    static constexpr double MasterLoadGiveUpSeconds = 20.0;
    static constexpr int ProfileRetryMilliseconds = 1000;

    static const std::vector<std::string> BattleMaps;
    static inline const std::string TutorialMapName = "Tutorial_Map";
    // The scene the next loader pass loads; empty means the hangar. Emptied only by a completed local
    // load, so a pass that ended in a room-wide load leaves the battle map's name here.
    static inline std::string TargetSceneName;
    // Set when a loader component wakes; never cleared. The hangar's screen root refuses to start while it
    // is false and sends the program through the loader instead.
    static inline bool LoaderAwaked = false;

    // Editor-set: the connection-error panel, its message, the new-version button inside it, the
    // matchmaking label, the progress bar, its text and the background picture.
    engine::Ref<engine::GameObject> ConnectionError;
    engine::Ref<engine::ui::Text> ConnectionErrorText;
    engine::Ref<engine::ui::Button> ButtonNewVersion;
    engine::Ref<engine::ui::Text> LabelFindingMatch;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> progressText;
    engine::Ref<engine::ui::Image> loaderBg;

    // TargetSceneName = `sceneName`, then the loader scene in single mode.
    static void LoadScene(const std::string& sceneName);
    // Hangar graphics quality, TargetSceneName = "SceneHangar", then the loader scene in single mode.
    static void LoadSceneHangar();
    // One of BattleMaps, uniformly at random, with battle graphics quality: offline battles.
    static void LoadRandomBattleSceneLocal();
    // The same for the client that created its room, once it is in it.
    static void LoadRandomBattleSceneNetwork();

    // For observers of the start-up (the headless game's report): the live loader, or null.
    static SceneLoader* Current() { return current.Get(); }
    // Raised with the new whole percentage each time the shown progress changes.
    static inline engine::ui::UiEvent<int> OnProgressChanged;
    int Progress() const { return _progress; }
    bool IsConnectionErrorShown() const;
    std::string ConnectionErrorMessage() const;
    bool IsNewVersionButtonShown() const;
    // The message of the failure that ended this loader's pass ("message\ninner message"); none while
    // the pass runs or when it succeeded.
    const std::optional<std::string>& Failure() const { return _failure; }

    void SetProgress(int percents);
    void ShowConnectionError();

    // Steps 1 and 2 of the sequence: reset the label, hide the new-version button, then run the pass.
    void Awake() override;
    // The progress of a running local load.
    void Update() override;
    // Stops the give-up timer and the next-frame step, ends any waiting pass and clears the callbacks.
    void OnDestroy() override;

  private:
    // Runs the pass and handles whatever escapes it: logged, the panel shown, nothing loaded.
    engine::Task<> RunPass();
    engine::Task<> AwakeAsync();
    engine::Task<> LoadStaticData();
    // Throws std::runtime_error "Version is outdated. ..." when the application version is refused.
    engine::Task<> CheckVersion();
    engine::Task<> LoadProfile();
    // The final step, one frame after the sequence.
    void OnStart();
    void LoadBackground();
    void HideConnectionError();
    void SubscribeRetryCallbacks();
    static void ClearRetryCallbacks();
    // The master's load did not come in time: out of the room and the lobby, back to the hangar.
    static void GiveUpWaitingForMaster();
    // `request` is the request count when the content load started.
    static void LoadingContentSceneOncompleted(engine::AsyncOperation& operation, int request);
    static void ForgetTargetUnlessAskedSince(int request);
    static void LoadRandomBattleScene(const char* logText);
    // Sets the target and loads the loader scene, unless a load of it is already waiting: the later
    // request wins.
    static void RequestLoaderPass(const std::string& target);

    // Scene-load requests made through the loader in this process.
    static inline int _requestCount = 0;

    static engine::Ref<SceneLoader> current;

    engine::rx::Disposable _mpConnectionThrowEvacuator;
    std::shared_ptr<engine::AsyncOperation> _loadingContentScene;
    // The request count when `_loadingContentScene` started.
    int _contentLoadRequest = 0;
    engine::rx::Disposable _awaitDisposable;
    bool _destroyed = false;
    // The version check refused this application and left its own text in the panel.
    bool _versionRefused = false;
    std::optional<std::string> _failure;

    int _progress = 0;
    bool _matchmaking = false;
    engine::Task<> _pass;
};

}  // namespace Script::Utils
