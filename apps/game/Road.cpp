/*
 * Turns scene loads, loader progress and the end of each frame into report lines and, with
 * autoplay, picks the walk that plays the scene just loaded. The hooks set in the constructor note
 * and print what happened but start no gesture; OnSceneLoaded leaves the scene's name in
 * _loadedScene, and Act takes it up between frames. Act then steps the current walk until it ends,
 * and waits a limited time for the next scene. Each way of ending the run goes through Finish,
 * which keeps the first exit code and reason.
 */
#include "apps/game/Road.h"

#include <cstdio>

#include "apps/game/HangarWalk.h"
#include "apps/game/TutorialWalk.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Handheld.h"
#include "engine/sdk/JavaBridge.h"
#include "engine/sdk/LocalNotifications.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Button.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/Loader.h"
#include "game/content/Maps.h"
#include "game/foundation/Enums.h"
#include "game/foundation/LocalizationManager.h"
#include "game/services/PushNotifications.h"

namespace game_app {

namespace {

using Script::Utils::LocalizationManager;
using Script::Utils::SceneLoader;

// The localization key of a panel text the loader shows, for the report.
std::string PanelKey(const std::string& text) {
    // The loader gives its text already localized, so each known key is localized again and
    // compared. The match therefore depends on the language being the one the text was made in.
    for (const char* key : {"connection_error", "version_outdated"}) {
        if (text == LocalizationManager::Localize(key)) {
            return key;
        }
    }
    return "?";
}

// One frame's reading of the loader, copied into values so that Observe can compare it with what
// was last reported.
struct LoaderView {
    bool panelShown = false;
    std::string panelText;
    bool newVersionButtonShown = false;
    std::optional<std::string> failure;
};

// Empty when no loader exists, which Observe takes as nothing to compare, not as a hidden panel.
std::optional<LoaderView> ReadLoader() {
    const SceneLoader* loader = SceneLoader::Current();
    if (loader == nullptr) {
        return std::nullopt;
    }
    LoaderView view;
    view.panelShown = loader->IsConnectionErrorShown();
    view.panelText = loader->ConnectionErrorMessage();
    view.newVersionButtonShown = loader->IsNewVersionButtonShown();
    if (loader->Failure()) {
        // The first line is the failure; the second, the inner one, is mostly empty.
        const std::string& failure = *loader->Failure();
        // "A\nB" becomes "A (B)", while "A" and "A\n" both become "A". Without a line break
        // lineEnd is npos, and substr(0, npos) takes the whole text.
        const std::size_t lineEnd = failure.find('\n');
        const std::string inner = lineEnd == std::string::npos ? "" : failure.substr(lineEnd + 1);
        view.failure = failure.substr(0, lineEnd) + (inner.empty() ? "" : " (" + inner + ")");
    }
    return view;
}

}  // namespace

// The three callbacks capture this, so the Road must stay at one address while they are
// registered, and the runtime must outlive it.
Road::Road(engine::Runtime& runtime, const Options& options)
    : _runtime(runtime), _options(options), _wallStart(std::chrono::steady_clock::now()) {
    _sceneHook = _runtime.AddSceneLoaded(
        [this](engine::Scene& scene, engine::LoadSceneMode /*mode*/) { OnSceneLoaded(scene.Name()); });
    _frameHook = _runtime.AddPhaseHook(engine::FramePhase::EndOfFrame, [this] { Observe(); });
    // Each percentage as it is set: two steps can come within one frame.
    _progressListener = SceneLoader::OnProgressChanged.AddListener([this](int percents) {
        std::printf("[game] loader: %d%% (game clock %.2f s)\n", percents, _runtime.Now());
    });
}

// Takes back each registration of the constructor; a callback left behind would run on a destroyed
// Road.
Road::~Road() {
    _runtime.RemoveSceneLoaded(_sceneHook);
    _runtime.RemovePhaseHook(_frameHook);
    SceneLoader::OnProgressChanged.RemoveListener(_progressListener);
}

double Road::WallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
}

// The first call decides the run's result. Later calls change nothing, so a failure noticed after
// a success, or a second failure, does not replace it.
void Road::Finish(int code, std::string failure) {
    if (!_exitCode) {
        _exitCode = code;
        _failure = std::move(failure);
    }
}

void Road::OnSceneLoaded(const std::string& name) {
    std::printf("[game] scene: %s (game clock %.2f s, wall %.2f s)\n", name.c_str(), _runtime.Now(),
                WallSeconds());
    // Outside the loader's scene its panel and button are gone, so their state is cleared without
    // a "panel hidden" line. The first such scene is the target; later ones are reported by the
    // scene line alone.
    if (name != SceneLoader::SceneName) {
        _panelShown = false;
        _newVersionButtonShown = false;
        if (!_targetReached) {
            _targetReached = true;
            std::printf("[game] reached %s at %.2f s of the game clock (%s), %.2f s wall\n", name.c_str(),
                        _runtime.Now(),
                        _options.clock == engine::ClockKind::Simulated ? "simulated" : "realtime",
                        WallSeconds());
            const auto& battle = Script::Managers::GameState::CurrentBattleInfo;
            if (name == SceneLoader::TutorialMapName && battle != nullptr) {
                std::printf("[game] battle record: %s %s server id %s\n",
                            Script::Enums::ToString(battle->MatchMode()).c_str(),
                            Script::Enums::ToString(battle->PlayersCount()).c_str(),
                            battle->ServerId().c_str());
            }
        }
    }
    // Only noted here, because this can run inside a frame that a walk's own gesture is running;
    // replacing the walk now would destroy it in the middle of its step.
    if (_options.autoplay) {
        _loadedScene = name;
    }
    if (!_options.exitOnScene.empty() && name == _options.exitOnScene) {
        Finish(0);
    }
}

// Runs at the end of every frame, gesture frames included, and prints changes, not states: a panel
// that stays up with the same text gives one line.
void Road::Observe() {
    // _openedUrls is the count already printed, so the loop continues after the last reported page
    // and prints several pages opened in one frame in their order.
    const std::vector<std::string>& opened = engine::Application::OpenedUrls();
    for (; _openedUrls < opened.size(); ++_openedUrls) {
        std::printf("[game] opened: %s\n", opened[_openedUrls].c_str());
    }
    const std::optional<LoaderView> loader = ReadLoader();
    if (!loader) {
        return;
    }
    if (loader->panelShown && (!_panelShown || loader->panelText != _panelText)) {
        std::printf("[game] panel: %s (\"%s\")\n", PanelKey(loader->panelText).c_str(),
                    loader->panelText.c_str());
    } else if (!loader->panelShown && _panelShown) {
        std::printf("[game] panel hidden\n");
    }
    _panelShown = loader->panelShown;
    _panelText = loader->panelText;
    if (loader->newVersionButtonShown && !_newVersionButtonShown) {
        std::printf("[game] new-version button shown\n");
    }
    _newVersionButtonShown = loader->newVersionButtonShown;
    // Reported once per run; the text is kept because Finish may come many frames later, when a
    // button press is still pending.
    if (loader->failure && !_failureReported) {
        _failureReported = true;
        _failureText = *loader->failure;
        std::printf("[game] start-up failed: %s\n", _failureText.c_str());
    }
    // A failed start-up ends the run; with autoplay only after the player pressed the new-version
    // button and the store page opened.
    const bool pressPending = _options.autoplay && _newVersionButtonShown && _openedUrls == 0;
    // This holds on each later frame too, so the run ends by itself in the first frame after the
    // page opened. A press that is refused ends it from Act instead.
    if (_failureReported && !pressPending) {
        Finish(1, _failureText);
    }
}

// Without a PushNotifications instance, or without its LocalNotifications component, the reminders
// count as zero. Vibrations are the sum of two routes: the Handheld calls and the "vibrate" calls
// through the Java bridge.
void Road::ReportServices() const {
    std::size_t reminders = 0;
    if (const Script::Utils::PushNotifications* push = Script::Utils::PushNotifications::Instance()) {
        if (const auto* manager = push->GetComponent<engine::sdk::LocalNotifications>()) {
            reminders = manager->Pending().size();
        }
    }
    std::printf("[game] services: %zu analytics events, %zu reminders scheduled, %d vibrations\n",
                engine::sdk::AppMetrics::Instance().Events().size(), reminders,
                engine::sdk::Handheld::VibrateCount() +
                    static_cast<int>(engine::sdk::JavaBridge::CallsOf("vibrate").size()));
}

// Call it once per loaded scene: it counts tutorial attempts and battles as it goes. A null result
// means either a scene without a walk or a run just ended through Finish.
std::unique_ptr<Walk> Road::WalkFor(const std::string& scene) {
    _finalWalk = false;
    if (scene == SceneLoader::TutorialMapName) {
        ++_tutorialAttempts;
        // With a limit of 3, loads one to three each get a walk and the fourth ends the run, which
        // makes three restarts.
        if (_tutorialAttempts > MaxTutorialAttempts) {
            Finish(1, "tutorial: the map was restarted " + std::to_string(MaxTutorialAttempts) + " times");
            return nullptr;
        }
        return std::make_unique<TutorialWalk>(_runtime, _tutorialAttempts);
    }
    if (scene == SceneLoader::HangarSceneName) {
        HangarWalk::Plan plan;
        // The battle count tells the two hangar visits apart: zero is the arrival, which looks
        // round and launches a battle, and more is the return, whose walk is the last of the run.
        if (_battles > 0) {
            plan.afterBattle = true;
            _finalWalk = true;
        } else {
            plan.visitScreens = !_options.autoplayStraightToBattle;
            plan.launchMode = _options.autoplayMode;
        }
        return std::make_unique<HangarWalk>(_runtime, plan, _outcome);
    }
    if (Script::Content::IsBattleMap(scene)) {
        ++_battles;
        if (_battles > 1) {
            Finish(1, "battle: a second battle map loaded (" + scene + ")");
            return nullptr;
        }
        // The launch noted the balances before it; the rest is this battle's.
        _outcome.mode.clear();
        _outcome.result.clear();
        BattleWalk::Opponent opponent = BattleWalk::Opponent::Anyone;
        // An offline battle keeps Anyone, whatever autoplayOpponent says. Online, every value
        // other than "player" is treated as "any".
        if (Script::Managers::GameState::IsOnlineBattle()) {
            opponent = _options.autoplayOpponent == "player" ? BattleWalk::Opponent::Player
                                                             : BattleWalk::Opponent::PlayerOrBots;
        }
        return std::make_unique<BattleWalk>(_runtime, _outcome, opponent);
    }
    return nullptr;
}

// One step of autoplay, in order of precedence: a newly loaded scene replaces the walk, a current
// walk takes its step, then the wait for the next scene is checked, and last the new-version
// button.
void Road::Act() {
    if (_options.autoplay && !_exitCode && _loadedScene) {
        const std::string scene = *_loadedScene;
        _loadedScene.reset();
        // The old walk is destroyed before the new one is built. Assigning alone would build the
        // new one first, and both would exist for a moment.
        _walk.reset();
        _walkEndedAt = -1.0;
        _walk = WalkFor(scene);
    }
    if (_walk && !_exitCode) {
        // False means the walk is over, and its failure text tells how: not empty fails the run,
        // empty is a success that ends the run after the final walk and otherwise starts the wait
        // for the next scene.
        if (!_walk->Act()) {
            if (!_walk->Failure().empty()) {
                Finish(1, _walk->Failure());
            } else if (_finalWalk) {
                Finish(0);
            } else {
                _walkEndedAt = _runtime.Now();
            }
            _walk.reset();
        }
        return;
    }
    // Counted on the game clock: a walk that ended at 12 s fails the run once the clock is past 42
    // s. A scene that loads meanwhile sets _walkEndedAt back to -1, which stops the wait.
    if (_walkEndedAt >= 0 && !_exitCode && _runtime.Now() - _walkEndedAt > NextSceneSeconds) {
        Finish(1, "the next scene did not load in time after the walk of the last one");
        return;
    }
    if (!_options.autoplay || _exitCode || !_newVersionButtonShown || _newVersionButtonPressed) {
        return;
    }
    // A player presses the button to get the new version from the store.
    _newVersionButtonPressed = true;
    engine::testing::UiDriver driver(_runtime);
    // The button was marked as pressed beforehand, so a refused click is not tried again. The
    // loader's own failure, when known, is the better reason for the run's end than the refusal.
    try {
        driver.Click(Script::Content::LoaderNewVersionButtonPath);
    } catch (const engine::testing::UiDriver::Refused& refused) {
        std::printf("[game] could not press the new-version button: %s\n", refused.what());
        Finish(1, _failureText.empty() ? refused.what() : _failureText);
    }
}

}  // namespace game_app
